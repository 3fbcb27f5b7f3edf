/*
 * Returns the API key the window saved, read from the running program's settings files.
 */
#include "settings/SettingsLocation.h"

#include "settings/SettingsFiles.h"
#include "settings/WindowSettings.h"

namespace trajetix {

QString savedApiKey()
{
    return savedApiKey(settingsFiles());
}

} // namespace trajetix
