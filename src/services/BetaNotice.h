#pragma once

#include <QString>

#include "services/ServiceChoice.h"

namespace trajetix {

// True when the service offers the travel mode of that index only as beta (Routes with
// walking or bicycling), so the notice Google asks for is to be shown.
bool isBetaTravelMode(ServiceChoice choice, int modeIndex);

// The notice for that service and travel-mode index in an interface language; empty when
// none is to be shown.
QString betaNotice(ServiceChoice choice, int modeIndex, int language);

} // namespace trajetix
