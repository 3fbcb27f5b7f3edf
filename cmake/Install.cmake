# Installing: the program, the command, their manual pages and the command's bash
# completion, the user guide, a menu entry and its icon, and the package's copyright
# and changelog. `scripts/package-deb` turns the same rules into a Debian package.
include(GNUInstallDirs)
# The user guide and the menu entry's working folder. Not under share/doc: Debian
# images and containers often leave /usr/share/doc out (dpkg --path-exclude), and
# the program needs the guide there to open it.
set(TRAJETIX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/trajetix)
# Debian names documentation folders after the package, in lower case.
set(TRAJETIX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/trajetix)
set(TRAJETIX_README_FILE ${CMAKE_INSTALL_FULL_DATADIR}/trajetix/Readme.txt)

# Where bash-completion looks for completions of the install prefix: its own
# completionsdir, moved under our prefix (/usr/share/... for the package,
# /usr/local/share/... for a local install, both searched by bash-completion).
find_package(PkgConfig QUIET)
set(completions_default ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
if(PKG_CONFIG_FOUND)
    pkg_get_variable(completions_dir bash-completion completionsdir)
    pkg_get_variable(completions_prefix bash-completion prefix)
    if(completions_dir AND completions_prefix AND completions_dir MATCHES "^${completions_prefix}/(.+)$")
        set(completions_default ${CMAKE_MATCH_1})
    endif()
endif()
set(TRAJETIX_BASH_COMPLETION_DIR ${completions_default} CACHE STRING
    "Folder of bash completions, relative to the install prefix (or absolute)")

set(install_files ${CMAKE_BINARY_DIR}/install-files)
configure_file(${PROJECT_SOURCE_DIR}/resources/Readme.txt ${CMAKE_BINARY_DIR}/bin/Readme.txt COPYONLY)

# The package's changelog belongs to this version: a new version needs its entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^trajetix \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog starts with '${changelog_top}': add the entry of ${PROJECT_VERSION}")
endif()
# Its date stands for the release in the manual pages, so they do not change with
# the day of the build.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_trailer REGEX "^ -- ")
list(GET changelog_trailer 0 changelog_trailer)
string(REGEX REPLACE "^.*>  " "" TRAJETIX_RELEASE_DATE "${changelog_trailer}")
execute_process(COMMAND date -d "${TRAJETIX_RELEASE_DATE}" +%s OUTPUT_VARIABLE TRAJETIX_RELEASE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "packaging/changelog: cannot read the date '${TRAJETIX_RELEASE_DATE}'")
endif()

find_program(TRAJETIX_GZIP gzip REQUIRED)
# gzip -n: no name or time stamp inside, so the same files give the same package.
function(trajetix_gzip source target)
    add_custom_command(OUTPUT ${target}
        COMMAND ${TRAJETIX_GZIP} -9nc ${source} > ${target}
        DEPENDS ${source} VERBATIM)
endfunction()

configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${install_files}/copyright @ONLY)
trajetix_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${install_files}/changelog.gz)
set(generated_files ${install_files}/changelog.gz)

# Manual pages, made from each command's --help by help2man.
if(TRAJETIX_MANPAGES)
    find_program(TRAJETIX_HELP2MAN help2man)
    if(NOT TRAJETIX_HELP2MAN)
        message(FATAL_ERROR "help2man not found: install it (apt-get install help2man, or make deps) "
                            "or configure with -DTRAJETIX_MANPAGES=OFF")
    endif()
    foreach(variable TRAJETIX_MAKER_EMAIL TRAJETIX_MAKER_SITE TRAJETIX_DONATION_PAGE)
        string(REPLACE "-" "\\-" ${variable}_ROFF "${${variable}}")
    endforeach()
    set(trajetix_summary "estimate travel distance and time between pairs of addresses")
    set(trajetix-batch_summary "estimate travel distance and time for a file of address pairs")
    foreach(command trajetix trajetix-batch)
        configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${command}.h2m.in ${install_files}/${command}.h2m @ONLY)
        # The commands answer --help without a display; leak reports of a sanitizer
        # build have no place in a manual page.
        add_custom_command(OUTPUT ${install_files}/${command}.1
            COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TRAJETIX_RELEASE_EPOCH}
                    ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8
                    ${TRAJETIX_HELP2MAN} --no-info --section=1 --name=${${command}_summary}
                    --version-string=${PROJECT_VERSION} --include=${install_files}/${command}.h2m
                    --output=${install_files}/${command}.1 $<TARGET_FILE:${command}>
            DEPENDS ${command} ${install_files}/${command}.h2m
            COMMENT "Manual page ${command}(1)" VERBATIM)
        trajetix_gzip(${install_files}/${command}.1 ${install_files}/${command}.1.gz)
        list(APPEND generated_files ${install_files}/${command}.1 ${install_files}/${command}.1.gz)
        install(FILES ${install_files}/${command}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
endif()

# Bash completion of trajetix-batch, its option list read from --help.
add_custom_command(OUTPUT ${install_files}/trajetix-batch.bash
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:trajetix-batch>
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/bash-completion/trajetix-batch.in
            -DOUTPUT=${install_files}/trajetix-batch.bash -P ${PROJECT_SOURCE_DIR}/cmake/MakeCompletion.cmake
    DEPENDS trajetix-batch ${PROJECT_SOURCE_DIR}/packaging/bash-completion/trajetix-batch.in
            ${PROJECT_SOURCE_DIR}/cmake/MakeCompletion.cmake
    COMMENT "Bash completion of trajetix-batch" VERBATIM)
list(APPEND generated_files ${install_files}/trajetix-batch.bash)

# Everything the install rules take from the build; scripts/package-deb builds this.
add_custom_target(trajetix_install_files ALL DEPENDS ${generated_files})
add_dependencies(trajetix_install_files trajetix trajetix-batch)

# The read-me link opens "Readme.txt" in the working folder, so the menu entry starts
# the program in the folder that holds the installed guide. The prefix is only known
# when installing (cmake --install --prefix, or the package's /usr), so the entry is
# written then.
install(CODE "
    set(TRAJETIX_READ_ME_DIR \"\${CMAKE_INSTALL_PREFIX}/${TRAJETIX_INSTALL_DATADIR}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/resources/desktop/trajetix.desktop.in\"
                   \"${install_files}/trajetix.desktop\" @ONLY)
")

# Installed in a system folder, the programs find their libraries as every program
# does: no run path of Qt's default ($ORIGIN) in them.
set_target_properties(trajetix trajetix-batch PROPERTIES INSTALL_RPATH "")
install(TARGETS trajetix trajetix-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package, cmake --install --strip) also drops the compiler's
# version notes, as Debian's own packages do; the build-ID note stays.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program trajetix trajetix-batch)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
")
install(FILES ${PROJECT_SOURCE_DIR}/resources/Readme.txt DESTINATION ${TRAJETIX_INSTALL_DATADIR})
# The guide is also found where documentation usually is, when that folder is kept.
file(RELATIVE_PATH readme_from_docdir ${CMAKE_INSTALL_PREFIX}/${TRAJETIX_INSTALL_DOCDIR}
     ${CMAKE_INSTALL_PREFIX}/${TRAJETIX_INSTALL_DATADIR}/Readme.txt)
file(CREATE_LINK ${readme_from_docdir} ${install_files}/Readme.txt SYMBOLIC)
install(FILES ${install_files}/Readme.txt ${install_files}/copyright ${install_files}/changelog.gz
        DESTINATION ${TRAJETIX_INSTALL_DOCDIR})
install(FILES ${install_files}/trajetix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/trajetix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${install_files}/trajetix-batch.bash DESTINATION ${TRAJETIX_BASH_COMPLETION_DIR}
        RENAME trajetix-batch)
# Lintian's notes on this package, each with its reason (docs/packaging.md lists them).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME trajetix)

# The Debian package.
set(CPACK_GENERATOR DEB)
# The description holds quotes: CPack must write every value as it is.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME trajetix)
set(CPACK_PACKAGE_VENDOR "Trajetix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TRAJETIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRAJETIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TRAJETIX_MAKER_SITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei, ca-certificates")
# The links of the about tab and the settings tab open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Stripped binaries keep their build-ID note, so a crash can be matched with a build
# that kept its symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "travel distance and time between pairs of addresses")
set(CPACK_PACKAGE_DESCRIPTION [=[
Trajetix reads a text file of "origin;destination" lines and asks a Google
Maps Platform route service (Distance Matrix or the Routes API) once per line
for the distance and the travel time by car, on foot or by bicycle. It writes
one result row per line to a CSV file.

The package holds the desktop program, a window in seven languages with 40
themes, and trajetix-batch, the same run on the command line for large files:
it estimates the cost first, resumes an interrupted run and asks refused lines
again. Both need the user's own Google Maps Platform API key.]=])
include(CPack)
