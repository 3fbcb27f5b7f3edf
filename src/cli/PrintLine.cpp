/*
 * Writes text as one UTF-8 line and flushes it at once, without waiting for the stream's
 * buffering.
 */
#include "cli/PrintLine.h"

#include <QByteArray>

namespace trajetix::cli {

void printLine(std::FILE *out, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fflush(out);
}

} // namespace trajetix::cli
