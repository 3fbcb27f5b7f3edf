#pragma once

#include <QByteArray>
#include <QString>

namespace trajetix {

// A line read from the address file whose row is not written yet, and what it needs.
struct LineEntry {
    enum class Kind {
        Ask,     // submitted to the asker
        Keep,    // its old row stays (a run that asks again only refused rows)
        Copy,    // an identical line was asked before it: its answer is handed on
        TooLong, // longer than a request can carry: refused without one
    };
    Kind kind = Kind::Ask;
    QString line;            // as read; a line too long holds only its first characters
    qint64 number = 0;       // its place in the address file, from 1
    qint64 length = 0;       // TooLong: the bytes of the whole line in UTF-8
    quint64 fingerprint = 0; // of the line, for the journal
    QByteArray oldRow;       // the row of the old file, when there is one
    quint32 laterCopies = 0; // identical lines still to come after it
};

} // namespace trajetix
