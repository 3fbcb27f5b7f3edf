#pragma once

#include "main/AddressFileDialog.h"

class QFileDialog;

namespace trajetix::gui {

// The address-file dialog drawn by Qt (or by the platform, where the look allows it).
class QtAddressFileDialog : public AddressFileDialog {
  public:
    Outcome choose(QWidget *owner, const Request &request, QStringList &fileNames) override;

    // Sets up a dialog as the address-file dialog: filter "Arquivos CSV" matching
    // *.CSV in any case, default suffix csv, several existing files, initial folder
    // and pre-filled name from the request.
    static void configure(QFileDialog &dialog, const Request &request);
};

} // namespace trajetix::gui
