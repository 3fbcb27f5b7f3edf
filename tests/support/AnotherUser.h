#pragma once

#include <QFile>
#include <QString>

#include <unistd.h>

// Gives a file or folder to a user other than the one running the tests (nobody),
// as a file an installed copy made for root looks to every other account. Only
// root can; the suite runs as root in CI. The code under test then runs in a
// PermissionScope, so that the file's permission bits bind as they bind that
// account.
inline bool giveToAnotherUser(const QString &path)
{
    return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

inline const char *const needsRoot = "only root can make another user's file: run the tests as root, as CI does";
