#pragma once

#include <QString>

namespace trajetix::cli {

// Whether two names lead to the same file, whatever their spelling: symbolic and hard links,
// "./", "..", another path to the same folder. A file that exists is known by its device and
// inode. A name that leads to no file yet is known by the folder it would be created in and
// its name there (after a dangling symbolic link, where the link points), so two such names
// that would create the same file are the same; an existing file is never the same as a name
// that leads to none. A name whose folder does not exist either is the same as nothing.
bool namesSameFile(const QString &a, const QString &b);

} // namespace trajetix::cli
