# Checks the packager's values before they reach a C++ string, a control file or a
# manual page, so a mistake stops the configure step with the option's name.
function(trajetix_check_text variable)
    set(value "${${variable}}")
    if(value STREQUAL "")
        message(FATAL_ERROR "${variable} is empty")
    endif()
    # Quotes and backslashes would end or change the C++ literal; a line break would
    # start a new field of the package's control file.
    if(value MATCHES "[\"\\\\\n\r\t]")
        message(FATAL_ERROR "${variable} must not hold quotes, backslashes, tabs or line breaks: '${value}'")
    endif()
endfunction()

foreach(variable TRAJETIX_PACKAGE_MAINTAINER TRAJETIX_MAKER_EMAIL TRAJETIX_MAKER_SITE TRAJETIX_DONATION_PAGE)
    trajetix_check_text(${variable})
endforeach()
if(NOT TRAJETIX_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "TRAJETIX_PACKAGE_MAINTAINER must read \"Full Name <address@example.org>\": "
                        "'${TRAJETIX_PACKAGE_MAINTAINER}'")
endif()
if(NOT TRAJETIX_MAKER_EMAIL MATCHES "^[^<>@ :]+@[^<>@ ]+$")
    message(FATAL_ERROR "TRAJETIX_MAKER_EMAIL must be a plain e-mail address (no name, no \"mailto:\"): "
                        "'${TRAJETIX_MAKER_EMAIL}'")
endif()
foreach(variable TRAJETIX_MAKER_SITE TRAJETIX_DONATION_PAGE)
    if(NOT ${variable} MATCHES "^https?://[^ ]+$")
        message(FATAL_ERROR "${variable} must be a web address starting with https:// or http://: "
                            "'${${variable}}'")
    endif()
endforeach()
