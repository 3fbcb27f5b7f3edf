#pragma once

#include <QString>

#include "http/HttpClientSettings.h"
#include "main/WindowEffects.h"
#include "services/ServiceChoice.h"
#include "settings/SettingsFiles.h"

namespace trajetix::gui {

// How a main window is built: its effects (null members: the real ones), where its
// web clients send the requests, and where its settings are.
struct WindowOptions {
    WindowEffects effects;
    trajetix::HttpClientSettings client; // Distance Matrix
    trajetix::HttpClientSettings routesClient =
        trajetix::defaultClientSettings(trajetix::ServiceChoice::Routes);
    // Exactly this settings file, when given.
    QString settingsFile;
    // Otherwise these files, when their file is given; otherwise the program's own
    // (trajetix::settingsFiles()).
    trajetix::SettingsFiles settingsFiles;
};

} // namespace trajetix::gui
