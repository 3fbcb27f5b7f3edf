#pragma once

#include <QString>

namespace trajetix {

// The mode word sent to the service for a travel-mode index.
QString travelModeWord(int modeIndex);

} // namespace trajetix
