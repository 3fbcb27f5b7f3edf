/*
 * Turns a FileError into its reason text: fixed sentences for the two causes of the program's own,
 * and the errno text for a system cause.
 */
#include "files/FileError.h"

#include "files/PosixFile.h"

namespace trajetix {

QString FileError::reason() const
{
    switch (cause) {
    case Cause::SameAsAddressFile:
        return QStringLiteral("It is the address file");
    case Cause::HeldByAnotherRun:
        return QStringLiteral("Another run is writing it");
    case Cause::System:
        break;
    }
    return posixfile::systemErrorText(code);
}

} // namespace trajetix
