#include "settings/SettingsLocation.h"

#include "settings/SettingsFiles.h"
#include "settings/WindowSettings.h"

namespace trajetix {

QString settingsFileName()
{
    const SettingsFiles files = settingsFiles();
    if (files.file == files.userFile)
        makeUserFolderFor(files.file);
    return files.file;
}

QString savedApiKey()
{
    return savedApiKey(settingsFiles());
}

} // namespace trajetix
