# cmake -DPROGRAM=test-program [-DCASE=function|function:row] -P runqtest.cmake
# Runs one QtTest program, or one of its cases, for ctest.
#
# QtTest ends with 0 when a function or row skips, so ctest would count the entry as passed. Here
# a failure stays a failure; a run that passed but skipped something ends with a line that the
# entry's SKIP_REGULAR_EXPRESSION matches, so that ctest lists the entry as skipped. That line
# tells how many of the entry's checks passed and how many skipped.
#
# With CI=true in the environment a skip fails the entry: a clone must run every test. The one
# exception is a test that needs a permission denied, which root is never denied: its QSKIP
# message starts with "Not for root:", and it counts as skipped only when this runs as root.
cmake_minimum_required(VERSION 3.25)

set(arguments)
if(DEFINED CASE)
    list(APPEND arguments "${CASE}")
endif()
execute_process(COMMAND "${PROGRAM}" ${arguments} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output
                ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM} ${CASE} failed: ${status}")
endif()

string(REGEX MATCHALL "(^|\n)SKIP   : [^\n]*" skips "${output}")
if(NOT skips)
    return()
endif()

if("$ENV{CI}" STREQUAL "true")
    set(root FALSE)
    if(UNIX)
        execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET)
        if(user STREQUAL "0")
            set(root TRUE)
        endif()
    endif()
    set(refused)
    foreach(skip IN LISTS skips)
        string(STRIP "${skip}" skip)
        if(NOT (root AND skip MATCHES "^SKIP   : [^ ]+\\(.*\\) Not for root: "))
            string(APPEND refused "\n  ${skip}")
        endif()
    endforeach()
    if(refused)
        message(FATAL_ERROR "CI=true: every test must run here, but these skipped:${refused}")
    endif()
endif()

if(NOT output MATCHES "\nTotals: ([0-9]+) passed, [0-9]+ failed, ([0-9]+) skipped")
    message(FATAL_ERROR "${PROGRAM} skipped, but printed no totals")
endif()
message(NOTICE "Not all run: ${CMAKE_MATCH_1} passed, ${CMAKE_MATCH_2} skipped")
