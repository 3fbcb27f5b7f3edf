#include "cli/SameFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix::cli {

namespace {

struct PathIdentity {
    enum class Kind { None, Existing, ToBeCreated };
    Kind kind = Kind::None;
    dev_t device = 0; // of the file, or of the folder it would be created in
    ino_t inode = 0;
    QByteArray name; // ToBeCreated: its name in that folder

    bool operator==(const PathIdentity &other) const
    {
        return kind != Kind::None && kind == other.kind && device == other.device && inode == other.inode &&
               name == other.name;
    }
};

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int MaxLinks = 40;

PathIdentity identityOf(const QByteArray &path, int links)
{
    PathIdentity identity;
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
        identity.kind = PathIdentity::Kind::Existing;
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
        return identity;
    }
    if (errno != ENOENT)
        return identity;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A dangling link: writing to it creates the file it points to.
        if (links >= MaxLinks)
            return identity;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target))
            return identity;
        QByteArray next(target, length);
        if (!next.startsWith('/'))
            next = folder + '/' + next;
        return identityOf(next, links + 1);
    }
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return identity;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return identity;
    identity.kind = PathIdentity::Kind::ToBeCreated;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.name = name;
    return identity;
}

} // namespace

bool namesSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return identityOf(QFile::encodeName(a), 0) == identityOf(QFile::encodeName(b), 0);
}

} // namespace trajetix::cli
