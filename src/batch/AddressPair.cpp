/*
 * Splits at the first ';' only, so "a;b;c" gives origin "a" and destination "b;c".
 */
#include "batch/AddressPair.h"

namespace trajetix {

AddressPair splitAddressLine(const QString &line)
{
    const qsizetype semicolon = line.indexOf(u';');
    if (semicolon < 0)
        return {QString(), line};
    return {line.left(semicolon), line.mid(semicolon + 1)};
}

} // namespace trajetix
