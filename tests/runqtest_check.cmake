# cmake -DRUNNER=runqtest.cmake -DSAMPLE=runqtest_sample "-DSKIPPED=regex" -P runqtest_check.cmake
# Runs the sample program through the runner with each mix of outcomes, with and without CI=true,
# and checks the runner's result and whether ctest would list the entry as skipped (SKIPPED is the
# entries' SKIP_REGULAR_EXPRESSION).
cmake_minimum_required(VERSION 3.25)

set(root FALSE)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(user STREQUAL "0")
    set(root TRUE)
endif()

set(failures)
# expect(OUTCOMES CI PASSES SKIPPED_LINE): PASSES is whether the runner ends with 0; SKIPPED_LINE
# the line that marks the entry as skipped, or "" where it must not.
function(expect outcomes ci passes skipped_line)
    set(ENV{RUNQTEST_SAMPLE} "${outcomes}")
    set(ENV{CI} "${ci}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${SAMPLE} -P ${RUNNER}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(case "${outcomes} (CI=${ci})")
    if(passes AND NOT result STREQUAL "0")
        string(APPEND failures "\n${case}: ended with ${result}, not 0")
    elseif(NOT passes AND result STREQUAL "0")
        string(APPEND failures "\n${case}: ended with 0")
    endif()
    if(output MATCHES "${SKIPPED}")
        if(NOT CMAKE_MATCH_0 STREQUAL skipped_line)
            string(APPEND failures "\n${case}: marked \"${CMAKE_MATCH_0}\", not \"${skipped_line}\"")
        endif()
    elseif(NOT skipped_line STREQUAL "")
        string(APPEND failures "\n${case}: not marked as skipped")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# initTestCase and cleanupTestCase count among the passed functions.
expect("pass,pass" "" TRUE "")
expect("pass,skip" "" TRUE "Not all run: 3 passed, 1 skipped")
expect("skip,skip" "" TRUE "Not all run: 2 passed, 2 skipped")
expect("root-skip" "" TRUE "Not all run: 2 passed, 1 skipped")
# A failure or a crash is never hidden behind a skip.
expect("skip,fail" "" FALSE "")
expect("skip,crash" "" FALSE "")
expect("pass,pass" "true" TRUE "")
expect("pass,skip" "true" FALSE "")
expect("fail" "true" FALSE "")
# Only root may skip what needs a permission denied, and only that.
if(root)
    expect("pass,root-skip" "true" TRUE "Not all run: 3 passed, 1 skipped")
    expect("root-skip,skip" "true" FALSE "")
else()
    expect("pass,root-skip" "true" FALSE "")
endif()

if(failures)
    message(FATAL_ERROR "runqtest.cmake:${failures}")
endif()
