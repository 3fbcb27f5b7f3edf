/*
 * Returns the program's version and the maker's addresses from build-time macros, and joins them
 * into the --version text. Every value is a string literal fixed when the program is built;
 * nothing is read at run time.
 */
#include "about/ProgramInfo.h"

// Written by CMake from the build options.
#include "ProgramValues.h"

namespace trajetix {

QString ProgramInfo::version()
{
    return QStringLiteral(TRAJETIX_PROGRAM_VERSION);
}

QString ProgramInfo::makerEmail()
{
    return QStringLiteral(TRAJETIX_PROGRAM_MAKER_EMAIL);
}

QString ProgramInfo::makerSite()
{
    return QStringLiteral(TRAJETIX_PROGRAM_MAKER_SITE);
}

QString ProgramInfo::donationPage()
{
    return QStringLiteral(TRAJETIX_PROGRAM_DONATION_PAGE);
}

QString ProgramInfo::versionText(const QString &command)
{
    // Adjacent literals are joined at compile time, so TRAJETIX_PROGRAM_COPYRIGHT_YEARS must
    // expand to a string literal. Each field ends with '\n', so the whole text ends in a line
    // break.
    return command + u' ' + version() + u'\n' +
           QStringLiteral("Copyright (C) " TRAJETIX_PROGRAM_COPYRIGHT_YEARS
                          " Trajetix developers; MIT License.\n"
                          "E-mail:    ") +
           makerEmail() + QStringLiteral("\nSite:      ") + makerSite() + QStringLiteral("\nDonations: ") +
           donationPage() + u'\n';
}

} // namespace trajetix
