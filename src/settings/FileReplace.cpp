/*
 * Replaces a file's bytes so that a failure leaves the old content. replaceFileContents checks the
 * target and resolves links, then tries writeThroughTempFile, which builds a flushed sibling file
 * and renames it over the target. Only when that route answers NotPossible, because it could not
 * start or could not keep the owner, does an existing file fall back to rewriteInPlace, which
 * overwrites the same inode after reserving space.
 */
#include "settings/FileReplace.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix {

namespace {

// Writes at offsets counted from 0, so the descriptor's position does not matter; a short write
// resumes where it stopped, and EINTR repeats the call.
bool writeAll(int fd, const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename itself already happened
        ::close(fd);
    }
}

// Examples: "a/b/c" gives "a/b", "c" gives "." and "/c" gives "/".
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

enum class TempResult { Written, Failed, NotPossible };

// Only "the temporary file could not be made at all" and "the owner could not be
// kept" give NotPossible; every failure after that point leaves the file untouched.
TempResult writeThroughTempFile(const QByteArray &target, const QByteArray &bytes,
                                const struct stat *existing, mode_t keptBits)
{
    const QByteArray folder = folderOf(target);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    // mkostemp fills in the six X's, giving a hidden sibling such as ".config.ini.AbC123"; being
    // in the target's own folder keeps the rename on one file system.
    QByteArray temp = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return TempResult::NotPossible;

    auto discard = [&](TempResult result) {
        ::close(fd);
        ::unlink(temp.constData());
        return result;
    };

    mode_t mode = 0600;
    if (existing) {
        mode = existing->st_mode & keptBits;
        // A failed chown gives NotPossible rather than Failed, so the caller can still rewrite the
        // file in place under its current owner.
        if (::fchown(fd, existing->st_uid, existing->st_gid) != 0)
            return discard(TempResult::NotPossible);
    }
    if (::fchmod(fd, mode) != 0)
        return discard(TempResult::Failed);
    // Flushed before the rename, so the name never points at content that has not reached the
    // disk.
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0)
        return discard(TempResult::Failed);
    // close has already given up the descriptor, so discard, which would close it again, is not
    // used.
    if (::close(fd) != 0) {
        ::unlink(temp.constData());
        return TempResult::Failed;
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return TempResult::Failed;
    }
    syncFolder(folder);
    return TempResult::Written;
}

bool rewriteInPlace(const QByteArray &target, const QByteArray &bytes, mode_t keptBits)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    // Narrowed before the new bytes go in.
    if ((st.st_mode & 07777 & ~keptBits) != 0 && ::fchmod(fd, st.st_mode & keptBits) != 0) {
        ::close(fd);
        return false;
    }
    const off_t oldSize = st.st_size;
    const off_t newSize = off_t(bytes.size());
    // Reserving the extra bytes first makes a full disk fail here, before any old byte is
    // overwritten; the truncate back to oldSize undoes a partial extension.
    if (newSize > oldSize && ::posix_fallocate(fd, oldSize, newSize - oldSize) != 0) {
        if (::ftruncate(fd, oldSize) != 0) {
            // Nothing more can be done; the old bytes themselves are untouched.
        }
        ::close(fd);
        return false;
    }
    bool ok = writeAll(fd, bytes.constData(), bytes.size());
    // Shorter content leaves old bytes past newSize: with 10 old bytes and 6 new, bytes 6 to 9 are
    // cut off.
    ok = ok && (newSize >= oldSize || ::ftruncate(fd, newSize) == 0);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

} // namespace

bool replaceFileContents(const QString &path, const QByteArray &bytes, FileAccess access)
{
    // 07700 keeps the owner's bits and the set-user-ID, set-group-ID and sticky bits, and drops
    // every bit of the group and others.
    const mode_t keptBits = access == FileAccess::OwnerOnly ? 07700 : 07777;
    QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return false;

    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return false;

    if (exists) {
        if (!S_ISREG(st.st_mode))
            return false;
        if ((st.st_mode & 0222) == 0)
            return false;
        // Renaming over the file would otherwise bypass the file's own permissions.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return false;
        // realpath turns a link into the file it names, so the rename replaces that file and the
        // temporary file goes in its folder, while the link stays.
        if (char *real = ::realpath(target.constData(), nullptr)) {
            target = QByteArray(real);
            std::free(real);
        } else {
            return false;
        }
        // A rename would give this name a new inode and split it from its other hard links, so all
        // of them are rewritten together in place.
        if (st.st_nlink > 1)
            return rewriteInPlace(target, bytes, keptBits);
    }

    switch (writeThroughTempFile(target, bytes, exists ? &st : nullptr, keptBits)) {
    case TempResult::Written:
        return true;
    case TempResult::Failed:
        return false;
    case TempResult::NotPossible:
        break;
    }
    // A file that did not exist has nothing to rewrite in place, so NotPossible then ends as a
    // failure.
    return exists && rewriteInPlace(target, bytes, keptBits);
}

} // namespace trajetix
