#pragma once

#include "settings/SettingsFiles.h"

#include <QString>

namespace trajetix {

// The settings the window keeps between runs, as the texts of section "DADOS" of
// the settings file. Loading and saving report failures as texts; nothing is
// thrown out of them.
struct WindowSettings {
    // The working values of the start-up sequence, before anything is read.
    QString caminhoarquivoenderecos;
    QString mododeslocamento = QStringLiteral("0");
    QString chaveapigoogle;
    QString idioma = QStringLiteral("0");
    QString aparencia = QStringLiteral("Windows");
    // The route service chosen: the integer of `servico`, 0 when the key is missing or
    // not an integer. Written back only when it is not 0 or is already in the file.
    int servico = 0;
    // Whether load() read a file; without one the values above are the defaults and
    // the address-file dialog keeps its own initial folder.
    bool fileRead = false;

    // Reads the five keys (and `servico`) from the first of files.file and
    // files.readBefore that can be read, each missing key as the empty text. A file
    // this user cannot read counts as missing. Without a readable file: the defaults.
    static WindowSettings load(const SettingsFiles &files);

    // Writes the keys in their order, each by a write of its own, into files.file, or
    // into files.userFile when files.file belongs to another user (the user's folder is
    // made, readable by its owner only). The file is left readable by its owner only.
    // Returns the error text of the first key that could not be written ("Unable to
    // write to <full file name>"; the keys after it are not written), or the empty text.
    // When the user's file itself belongs to another user (root made it in this
    // user's folder), nothing is written and that is no error: a close never fails
    // for it.
    QString save(const SettingsFiles &files) const;
};

// The API key saved by the window, read by the same rules: empty without a
// readable file or without the key.
QString savedApiKey(const SettingsFiles &files);
// The same from the running program's settings (settingsFiles()).
QString savedApiKey();

} // namespace trajetix
