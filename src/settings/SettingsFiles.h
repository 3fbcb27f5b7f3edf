#pragma once

#include <QString>

#include <functional>

namespace trajetix {

// Where one run of the program reads its settings and writes them back.
//
// Run from the folder it was installed in (fixed when it was built), the program
// keeps its settings in the user's own file, "config.ini" in $XDG_CONFIG_HOME/trajetix
// (normally ~/.config/trajetix), root included: an installed copy is shared by
// several accounts and its folder belongs to none of them. A config.ini beside the
// executable there, left by an earlier version, is read until the user's file
// exists, so no saved setting is lost.
//
// Run from any other folder (a build tree, an unpacked copy), the settings are
// "config.ini" beside the executable. When that folder cannot be written and holds
// no config.ini, the user's file takes its place. A config.ini there that belongs
// to another user is read until the user's own file exists and is never written:
// the user's key must not go into a file someone else owns, and that user's file
// must not lock anyone in.
struct SettingsFiles {
    // Read at start-up and written at close.
    QString file;
    // Read instead while `file` cannot be read (it does not exist yet); empty: none.
    QString readBefore;
    // The user's own file: written at close instead of `file` when that one belongs
    // to another user. Empty: none, `file` is the only one.
    QString userFile;

    // Exactly the given file, as a caller that names its own settings file wants.
    static SettingsFiles only(const QString &file);
};

// The running program's files: its executable's folder, the folder it was
// installed in and the user's configuration folder for this program.
SettingsFiles settingsFiles();

// The same choice for given folders. `installedIn` is empty for a program that is
// not installed anywhere; `folderIsWritable` tells whether a file can be made in a
// folder.
SettingsFiles settingsFilesFor(const QString &exeDir, const QString &installedIn,
                               const QString &userConfigDir,
                               const std::function<bool(const QString &folder)> &folderIsWritable);
SettingsFiles settingsFilesFor(const QString &exeDir, const QString &installedIn,
                               const QString &userConfigDir);

// The folder the program was installed in, as the build fixed it.
QString installedBinFolder();

// Whether a file can be created in `folder`, found by creating (and removing) one.
bool folderIsWritable(const QString &folder);

// Makes the folder of the user's settings file `file` when it is missing, readable by
// its owner only: the file in it holds the API key. A failure shows later as the
// write error naming the file.
void makeUserFolderFor(const QString &file);

// Whether `path` exists and belongs to a user other than the one running.
bool belongsToAnotherUser(const QString &path);

} // namespace trajetix
