#pragma once

#include <QString>

#include <cstdio>

namespace trajetix::cli {

// Writes text and a line end to out in UTF-8, at once.
void printLine(std::FILE *out, const QString &text);

} // namespace trajetix::cli
