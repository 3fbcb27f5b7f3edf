#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace trajetix::gui {

// The open dialog of the address file. The window keeps the dialog's state (initial
// folder, last confirmed name) and hands it over at each showing.
class AddressFileDialog {
  public:
    enum class Outcome { Confirmed, Cancelled, Failed };

    struct Request {
        QString initialFolder;  // where the dialog starts
        QString fileName;       // the last confirmed name, shown pre-filled
        bool nativeLook = true; // false while a carried theme is active: Qt's own dialog, themed
    };

    virtual ~AddressFileDialog() = default;
    // Shows the dialog modally. On Confirmed, fileNames holds the confirmed names,
    // the first one being the one the program uses.
    virtual Outcome choose(QWidget *owner, const Request &request, QStringList &fileNames) = 0;
};

} // namespace trajetix::gui
