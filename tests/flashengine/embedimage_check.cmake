# Checks the configure-time embedding of a program image: run with
#   cmake -DEMBED_SCRIPT=<flashengine/embedimage.cmake> -DWORK_DIR=<dir> -P embedimage_check.cmake
# A run with -DCASE=<name> embeds one file and is expected to stop or succeed as the case says.
include("${EMBED_SCRIPT}")

function(write_image path size)
    string(REPEAT "A" ${size} content)
    file(WRITE "${path}" "${content}")
endfunction()

if(DEFINED CASE)
    if(CASE STREQUAL "missing")
        trekora_embed_program_image("${WORK_DIR}/absent.bin" 1200 "TREKORA_BOOT_STUB_IMAGE" "${WORK_DIR}/out.inc")
    else()
        write_image("${WORK_DIR}/${CASE}.bin" ${CASE})
        trekora_embed_program_image("${WORK_DIR}/${CASE}.bin" 1200 "TREKORA_BOOT_STUB_IMAGE" "${WORK_DIR}/out.inc")
    endif()
    return()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The right size: one initialiser per byte.
execute_process(COMMAND "${CMAKE_COMMAND}" -DEMBED_SCRIPT=${EMBED_SCRIPT} -DWORK_DIR=${WORK_DIR} -DCASE=1200
                        -P "${CMAKE_CURRENT_LIST_FILE}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "a 1200-byte boot stub was refused: ${errors}")
endif()
file(READ "${WORK_DIR}/out.inc" list)
string(REGEX MATCHALL "0x41," entries "${list}")
list(LENGTH entries count)
if(NOT count EQUAL 1200)
    message(FATAL_ERROR "embedded ${count} bytes instead of 1200")
endif()

# A wrong size or a missing file stops the configuration with a message that names the option.
foreach(case 1199 1201 0 missing)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DEMBED_SCRIPT=${EMBED_SCRIPT} -DWORK_DIR=${WORK_DIR} -DCASE=${case}
                            -P "${CMAKE_CURRENT_LIST_FILE}" RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(result EQUAL 0)
        message(FATAL_ERROR "case ${case}: the image was accepted")
    endif()
    string(REGEX REPLACE "[ \t\r\n]+" " " errors "${errors}")
    if(NOT errors MATCHES "TREKORA_BOOT_STUB_IMAGE")
        message(FATAL_ERROR "case ${case}: the message does not name the option: ${errors}")
    endif()
    if(NOT case STREQUAL "missing" AND NOT errors MATCHES "holds ${case} bytes; it must hold exactly 1200")
        message(FATAL_ERROR "case ${case}: the message does not give both sizes: ${errors}")
    endif()
endforeach()
