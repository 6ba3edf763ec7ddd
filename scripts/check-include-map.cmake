# Checks that each folder of the program includes only the folders below it:
#   cmake -DSOURCE_DIR=<source root> -P scripts/check-include-map.cmake
# Every '#include "folder/..."' line of a listed folder must name the folder itself, one it may
# include or one header it may include; a line that does not fails the check with its file and
# line. The tests, benchmarks and fuzz targets may include any folder and are not looked at.

cmake_minimum_required(VERSION 3.25)

# The map: folder -> the folders (or single headers) it may include besides its own.
set(may_include_common "")
set(may_include_pocketquery common)
set(may_include_device "")
set(may_include_flashengine device common)
set(may_include_loader device flashengine pocketquery)
# The virtual receiver reads the protocol's table only: it checks the engine, so it shares none
# of its code.
set(may_include_sim device flashengine/engineprotocol.h)
set(may_include_app loader pocketquery)
set(may_include_cli loader pocketquery)
set(layers common pocketquery device flashengine loader sim app cli)

if(NOT SOURCE_DIR)
    get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(violations 0)
foreach(folder IN LISTS layers)
    file(GLOB sources LIST_DIRECTORIES false "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    list(SORT sources)
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" lines)
        set(line_number 0)
        foreach(line IN LISTS lines)
            math(EXPR line_number "${line_number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(([A-Za-z0-9_]+)/[^\"]*)\"")
                continue()
            endif()
            set(header "${CMAKE_MATCH_1}")
            set(included "${CMAKE_MATCH_2}")
            if(included STREQUAL folder OR NOT included IN_LIST layers)
                continue()
            endif()
            if(NOT included IN_LIST may_include_${folder} AND NOT header IN_LIST may_include_${folder})
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
                string(JOIN ", " allowed ${may_include_${folder}})
                if(allowed STREQUAL "")
                    set(allowed "none")
                endif()
                message(SEND_ERROR "${shown}:${line_number}: ${folder}/ may not include ${included}/ "
                                   "(${folder}/ may include: ${allowed})")
                math(EXPR violations "${violations} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) against the map of the folders")
endif()
message(STATUS "Every folder includes only the folders the map allows")
