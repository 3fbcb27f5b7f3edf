# cmake -DMAN=man -DLEXGROG=lexgrog -DPAGES=<folder of the .1.gz> -DBIN=<folder of the commands>
#       -P check_manpages.cmake
#
# Each manual page reads without a warning from man and groff (lintian's own check),
# has a NAME line that whatis can index, and shows every option of its command's --help.
foreach(command trajetix trajetix-batch)
    set(page ${PAGES}/${command}.1.gz)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                            ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${page}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE warnings)
    if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "man --warnings on ${page}: ${rc}\n${warnings}")
    endif()

    execute_process(COMMAND ${LEXGROG} ${page} RESULT_VARIABLE rc OUTPUT_VARIABLE whatis)
    if(NOT rc EQUAL 0 OR NOT whatis MATCHES "\"${command} - [a-z]")
        message(FATAL_ERROR "whatis entry of ${page}: ${rc} ${whatis}")
    endif()

    # Wide enough that no option name is hyphenated across lines.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=250 ${MAN} -l ${page}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE text)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${BIN}/${command} --help
                    RESULT_VARIABLE help_rc OUTPUT_VARIABLE help)
    if(NOT rc EQUAL 0 OR NOT help_rc EQUAL 0)
        message(FATAL_ERROR "man -l ${page}: ${rc}; ${command} --help: ${help_rc}")
    endif()
    string(REGEX MATCHALL "\n  (-[A-Za-z], )?--[a-z0-9][a-z0-9-]*" options "${help}")
    if(NOT options)
        message(FATAL_ERROR "no options in ${command} --help:\n${help}")
    endif()
    foreach(option IN LISTS options)
        string(REGEX REPLACE "^.*(--[a-z0-9-]+)$" "\\1" option "${option}")
        if(NOT text MATCHES "\n +(-[A-Za-z], )?${option}[ ,=\n]")
            message(FATAL_ERROR "the manual page of ${command} lacks ${option}:\n${text}")
        endif()
    endforeach()
endforeach()
