#pragma once

#include <QString>

namespace trajetix {

// One line of the address file split at its first ';'. A line without ';' has an
// empty origin and the whole line as destination. Nothing is trimmed.
struct AddressPair {
    QString origin;
    QString destination;
};
AddressPair splitAddressLine(const QString &line);

} // namespace trajetix
