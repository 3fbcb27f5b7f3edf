#pragma once

#include <QString>

namespace trajetix {

// What the program says about itself: its version and the maker's addresses. The
// addresses are chosen when the program is built (TRAJETIX_MAKER_EMAIL,
// TRAJETIX_MAKER_SITE, TRAJETIX_DONATION_PAGE), so a packager can give their own.
class ProgramInfo {
  public:
    static QString version();
    static QString makerEmail();
    static QString makerSite();
    static QString donationPage();

    // The text both commands print for --version: "<command> <version>" on the first
    // line, then the copyright and licence, then the maker's addresses.
    static QString versionText(const QString &command);
};

} // namespace trajetix
