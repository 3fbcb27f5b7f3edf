#pragma once

#include <sys/types.h>

namespace trajetix {

// Which file a name leads to, after every symbolic link: two names with the same
// identity are the same file, whatever their spelling.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

} // namespace trajetix
