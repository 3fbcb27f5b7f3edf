# Checks the layers of src/ by the includes of our own headers (#include "area/File.h"):
# - files and http include nothing of ours but themselves;
# - distance_matrix and routes never include each other, nor services;
# - only main and cli include services;
# - nothing outside main and cli includes main or cli.
# Usage: cmake -DSOURCE_DIR=<checkout>/src -P check_includes.cmake
cmake_minimum_required(VERSION 3.16)
if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "SOURCE_DIR must name the src folder")
endif()

file(GLOB areas RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(ours)
foreach(area IN LISTS areas)
    if(IS_DIRECTORY "${SOURCE_DIR}/${area}")
        list(APPEND ours "${area}")
    endif()
endforeach()

# Whether area `from` may include a header of area `to`; sets <out> to an empty string when it
# may, else to the reason.
function(judge from to out)
    set(reason "")
    if(from STREQUAL to)
    elseif(from MATCHES "^(files|http)$")
        set(reason "${from} includes nothing of ours but ${from}")
    elseif(from MATCHES "^(distance_matrix|routes)$" AND to MATCHES "^(distance_matrix|routes|services)$")
        set(reason "distance_matrix and routes include neither each other nor services")
    elseif(to STREQUAL "services" AND NOT from MATCHES "^(main|cli)$")
        set(reason "only main and cli include services")
    elseif(to MATCHES "^(main|cli)$")
        set(reason "nothing outside main and cli includes them")
    endif()
    set(${out} "${reason}" PARENT_SCOPE)
endfunction()

set(violations)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" from "${source}")
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        if(NOT header MATCHES "/")
            continue() # a header beside the source: its own area
        endif()
        string(REGEX MATCH "^[^/]+" to "${header}")
        if(NOT to IN_LIST ours)
            continue()
        endif()
        judge("${from}" "${to}" reason)
        if(reason)
            list(APPEND violations "src/${source} includes ${header}: ${reason}")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "Includes that break the layers:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "Includes of ${count} files keep the layers.")
