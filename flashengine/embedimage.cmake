# trekora_embed_program_image(PATH SIZE LABEL OUTPUT): checks that the file at PATH holds exactly
# SIZE bytes and writes its bytes as a C initialiser list to OUTPUT. Stops the configuration
# with a message naming the option when the file is missing or has the wrong size.
function(trekora_embed_program_image path size label output)
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
        message(FATAL_ERROR "${label}: '${path}' is not a file.")
    endif()
    file(SIZE "${path}" actual)
    if(NOT actual EQUAL size)
        message(FATAL_ERROR "${label}: '${path}' holds ${actual} bytes; it must hold exactly ${size}.")
    endif()
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," list "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n" list "${list}")
    file(WRITE "${output}" "${list}\n")
endfunction()
