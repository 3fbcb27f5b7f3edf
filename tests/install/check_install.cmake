# cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -DMANPAGES=ON|OFF -DCOMPLETION_DIR=...
#       -DMAKER_EMAIL=... -DMAKER_SITE=... -DDONATION_PAGE=... -P check_install.cmake
#
# Installs the build into a scratch prefix and checks what a desktop user gets.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(expected bin/trajetix bin/trajetix-batch share/trajetix/Readme.txt share/applications/trajetix.desktop
             share/icons/hicolor/scalable/apps/trajetix.svg share/doc/trajetix/copyright
             share/doc/trajetix/changelog.gz ${COMPLETION_DIR}/trajetix-batch)
if(MANPAGES)
    list(APPEND expected share/man/man1/trajetix.1.gz share/man/man1/trajetix-batch.1.gz)
endif()
foreach(f IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()

# The guide is one file; the documentation folder only links to it, so a system that
# leaves /usr/share/doc out still has it.
set(doc_link ${PREFIX}/share/doc/trajetix/Readme.txt)
if(NOT IS_SYMLINK ${doc_link})
    message(FATAL_ERROR "${doc_link} is not a link to the guide")
endif()
file(READ_SYMLINK ${doc_link} target)
if(IS_ABSOLUTE "${target}")
    message(FATAL_ERROR "${doc_link} points to the absolute '${target}': it must work inside a package too")
endif()
get_filename_component(resolved ${doc_link} REALPATH)
if(NOT resolved STREQUAL "${PREFIX}/share/trajetix/Readme.txt")
    message(FATAL_ERROR "${doc_link} resolves to '${resolved}'")
endif()

# The menu entry must start the program where the installed read-me is.
file(STRINGS ${PREFIX}/share/applications/trajetix.desktop entry)
foreach(expected "Exec=trajetix" "Icon=trajetix" "Path=${PREFIX}/share/trajetix")
    list(FIND entry "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "desktop entry lacks '${expected}': ${entry}")
    endif()
endforeach()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
    execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/trajetix.desktop
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "desktop-file-validate: ${out}")
    endif()
endif()

# --help and --version of both installed commands print and end, with no display to
# open (the window's would abort without one), and --version names the maker's
# addresses the build was given.
function(escape_regex text variable)
    string(REGEX REPLACE "([][.+?*()^$|])" "\\\\\\1" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()
escape_regex("${VERSION}" version_pattern)
set(version_lines "")
foreach(line "E-mail|${MAKER_EMAIL}" "Site|${MAKER_SITE}" "Donations|${DONATION_PAGE}")
    string(REPLACE "|" ";" line "${line}")
    list(GET line 0 label)
    list(GET line 1 value)
    escape_regex("${value}" value)
    list(APPEND version_lines "\n${label}: +${value}\n")
endforeach()
# command | arguments | pattern the output must match
set(cases
    "trajetix|--help|^Usage: trajetix .*\n  --maximized .*\n  -v, --version "
    "trajetix|-h|^Usage: trajetix "
    "trajetix|--maximized,--help|^Usage: trajetix "
    "trajetix|--version|^trajetix ${version_pattern}\nCopyright "
    "trajetix|-v|^trajetix ${version_pattern}\n"
    "trajetix-batch|--version|^trajetix-batch ${version_pattern}\nCopyright ")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 command)
    list(GET case 1 arguments)
    list(GET case 2 pattern)
    string(REPLACE "," ";" arguments "${arguments}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
                            ${PREFIX}/bin/${command} ${arguments}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "${pattern}")
        message(FATAL_ERROR "${command} ${arguments} without a display: ${rc}\n${out}${err}")
    endif()
    if(out MATCHES "^${command} ")
        foreach(line IN LISTS version_lines)
            if(NOT out MATCHES "${line}")
                message(FATAL_ERROR "${command} ${arguments} lacks the line '${line}':\n${out}")
            endif()
        endforeach()
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
