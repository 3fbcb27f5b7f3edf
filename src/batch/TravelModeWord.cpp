/*
 * Index 0 gives driving and 1 gives walking; every other index, negative ones included, gives
 * bicycling.
 */
#include "batch/TravelModeWord.h"

namespace trajetix {

QString travelModeWord(int modeIndex)
{
    switch (modeIndex) {
    case 0:
        return QStringLiteral("driving");
    case 1:
        return QStringLiteral("walking");
    default:
        return QStringLiteral("bicycling");
    }
}

} // namespace trajetix
