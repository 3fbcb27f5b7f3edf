/*
 * Gives each message kind its English box title; Information, and any value the switch does not
 * name, reach the last return.
 */
#include "i18n/MessageSink.h"

namespace trajetix {

QString messageKindTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Warning");
    case MessageKind::Error:
        return QStringLiteral("Error");
    case MessageKind::Information:
        break;
    }
    return QStringLiteral("Information");
}

} // namespace trajetix
