# cmake -DPROGRAM=trajetix-batch -DTEMPLATE=trajetix-batch.bash.in -DOUTPUT=trajetix-batch -P MakeCompletion.cmake
#
# Writes the bash completion of trajetix-batch from its own --help, so the options it
# offers are always the command's: every option of the "Options:" block, the options
# whose value is a FILE ("--name=FILE") complete file names, those with another value complete
# nothing, and the template gives the value lists of the options that have one.
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${rc}): ${err}")
endif()

string(REPLACE ";" "," help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(in_options FALSE)
set(options "")
set(file_options "")
set(value_options "")
foreach(line IN LISTS lines)
    if(line STREQUAL "Options:")
        set(in_options TRUE)
    elseif(in_options AND NOT line MATCHES "^ ")
        # The next heading (or the blank line before it) ends the block.
        break()
    elseif(in_options AND line MATCHES "^  (-[A-Za-z?], )?(--[a-z0-9][a-z0-9-]*)(=([A-Za-z_]+))?")
        # An option's own line: two blanks, then the short and long names; wrapped
        # descriptions stand further in.
        set(short "${CMAKE_MATCH_1}")
        set(long "${CMAKE_MATCH_2}")
        set(value "${CMAKE_MATCH_4}")
        if(NOT short STREQUAL "")
            string(REGEX REPLACE ", $" "" short "${short}")
            list(APPEND options "${short}")
        endif()
        list(APPEND options "${long}")
        if(value MATCHES "FILE$")
            list(APPEND file_options "${long}")
        elseif(NOT value STREQUAL "")
            list(APPEND value_options "${long}")
        endif()
    endif()
endforeach()
if(NOT options)
    message(FATAL_ERROR "no options found in the output of ${PROGRAM} --help")
endif()

list(JOIN options " " TRAJETIX_OPTIONS)
set(TRAJETIX_OPTION_CASES "")
if(file_options)
    list(JOIN file_options "|" pattern)
    string(APPEND TRAJETIX_OPTION_CASES "        ${pattern})\n            _filedir\n            return\n            ;;\n")
endif()
if(value_options)
    list(JOIN value_options "|" pattern)
    string(APPEND TRAJETIX_OPTION_CASES "        ${pattern})\n            return\n            ;;\n")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
