/*
 * Loads and saves the window's settings in section DADOS of a profile file, picking the file by
 * what this user can read or owns. load takes the first readable of files.file and
 * files.readBefore, reads each key as text and parses servico as an integer. save writes to
 * files.file, or to files.userFile when files.file belongs to another user, writing the five keys
 * and then servico through ProfileFile. A SettingsError thrown by ProfileFile becomes the returned
 * text. savedApiKey is simply load followed by taking chaveapigoogle.
 */
#include "settings/WindowSettings.h"

#include "settings/IntegerText.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <QFile>
#include <QFileInfo>

namespace trajetix {

namespace {

// A name counts only if it is non-empty, names a regular file (a folder fails) and opens for
// reading. The QFile closes again on return.
bool canRead(const QString &name)
{
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return false;
    QFile file(name);
    return file.open(QIODevice::ReadOnly);
}

} // namespace

WindowSettings WindowSettings::load(const SettingsFiles &files)
{
    WindowSettings settings;
    QString source;
    if (canRead(files.file))
        source = files.file;
    else if (canRead(files.readBefore))
        source = files.readBefore;
    // Neither file is readable, so the defaults are returned with fileRead still false.
    if (source.isEmpty())
        return settings;

    const ProfileFile dados(source);
    const auto read = [&](QLatin1String key) { return dados.readString(settingsSection, key, QString()); };
    settings.caminhoarquivoenderecos = read(keyCaminhoEnderecos);
    settings.mododeslocamento = read(keyModoDeslocamento);
    settings.chaveapigoogle = read(keyChaveApiGoogle);
    settings.idioma = read(keyIdioma);
    settings.aparencia = read(keyAparencia);
    // A missing key reads as the empty text. When readInteger yields no value, servico is 0: "1"
    // gives 1, while "" or "x" gives 0.
    settings.servico = readInteger(read(keyServico), nullptr).value_or(0);
    settings.fileRead = true;
    return settings;
}

QString WindowSettings::save(const SettingsFiles &files) const
{
    QString target = files.file;
    if (!files.userFile.isEmpty() && belongsToAnotherUser(target))
        target = files.userFile;
    // Also reached when files.file and files.userFile are the same name, so that case gets the
    // same ownership test and folder creation.
    if (target == files.userFile) {
        if (belongsToAnotherUser(target))
            return {};
        makeUserFolderFor(target);
    }

    try {
        ProfileFile dados(target, FileAccess::OwnerOnly);
        dados.writeString(settingsSection, keyCaminhoEnderecos, caminhoarquivoenderecos);
        dados.writeString(settingsSection, keyModoDeslocamento, mododeslocamento);
        dados.writeString(settingsSection, keyChaveApiGoogle, chaveapigoogle);
        dados.writeString(settingsSection, keyIdioma, idioma);
        dados.writeString(settingsSection, keyAparencia, aparencia);
        // A line break cannot be a value read from the file: it stands for "no such key".
        const QString absent = QStringLiteral("\n");
        // servico is written when it differs from 0 or the file already holds the key. A user who
        // never chose a service therefore keeps a file of five keys.
        if (servico != 0 || dados.readString(settingsSection, keyServico, absent) != absent)
            dados.writeString(settingsSection, keyServico, QString::number(servico));
    } catch (const SettingsError &error) {
        return error.message();
    }
    return {};
}

QString savedApiKey(const SettingsFiles &files)
{
    return WindowSettings::load(files).chaveapigoogle;
}

QString savedApiKey()
{
    return savedApiKey(settingsFiles());
}

} // namespace trajetix
