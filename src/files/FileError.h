#pragma once

#include <QString>

namespace trajetix {

// Why a file could not be opened, read or written: what was being done, the file's name
// and the system's reason, so that a message can name both ("No space left on device",
// "Permission denied").
struct FileError {
    enum class Action { None, Open, Read, Write };
    enum class Cause {
        System,            // the system refused: `code` holds its errno
        SameAsAddressFile, // the result file leads to the address file (any spelling or link)
        HeldByAnotherRun,  // another run holds the result file
    };

    Action action = Action::None;
    Cause cause = Cause::System;
    QString path;
    int code = 0; // errno; EBUSY and EWOULDBLOCK for the two causes of our own

    static FileError of(Action action, const QString &path, int code, Cause cause = Cause::System)
    {
        return {action, cause, path, code};
    }
    bool isSet() const { return action != Action::None; }
    // The system's text for the error ("No such file or directory"), or what the cause of
    // our own means.
    QString reason() const;
};

} // namespace trajetix
