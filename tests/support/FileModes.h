#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The status of the file a path names (zeros when there is none), its permission
// bits, and changing them, for the settings tests.
inline struct stat statOf(const QString &name)
{
    struct stat st {};
    ::stat(QFile::encodeName(name).constData(), &st);
    return st;
}

inline mode_t modeOf(const QString &name)
{
    return statOf(name).st_mode & 07777;
}

inline bool chmodPath(const QString &name, mode_t mode)
{
    return ::chmod(QFile::encodeName(name).constData(), mode) == 0;
}
