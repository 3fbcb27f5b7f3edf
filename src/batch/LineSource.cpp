/*
 * Turns each address line into an entry for the run. The entry gets the line's number, fingerprint
 * and length from the address reader. When refused rows are being retried, the old file's row at
 * the same place is read, and a row that was not refused is kept. Otherwise a cut line becomes
 * TooLong, and any other line is a Copy or is asked.
 */
#include "batch/LineSource.h"

#include "batch/ResultRowMatcher.h"
#include "batch/ResultRowReader.h"
#include "batch/SharedAnswers.h"

namespace trajetix {

LineSource::Status LineSource::next(LineEntry &entry)
{
    // The entry is reset so that nothing from the previous line carries over.
    entry = LineEntry();
    const AddressReader::Status status = m_addresses.readLine(entry.line);
    if (status != AddressReader::Status::Line)
        return status == AddressReader::Status::End ? Status::End : Status::Error;
    const AddressReader::LineInfo &info = m_addresses.lastLine();
    entry.number = info.number;
    entry.fingerprint = info.fingerprint;
    entry.length = info.length;
    if (m_oldRows) {
        // The old file was checked to have a row for every line before the run.
        if (m_oldRows->readRow(entry.oldRow) != ResultRowReader::Status::Row)
            return Status::Error;
        // A kept row is decided before the length check, so a long line whose row stands is kept,
        // not refused.
        if (!m_refused->isRefused(entry.oldRow, entry.line)) {
            entry.kind = LineEntry::Kind::Keep;
            return Status::Entry;
        }
    }
    if (info.cut)
        entry.kind = LineEntry::Kind::TooLong; // never asked, never handed an answer
    else
        entry.kind = m_shared && m_shared->isCopy(entry) ? LineEntry::Kind::Copy : LineEntry::Kind::Ask;
    return Status::Entry;
}

FileError LineSource::error() const
{
    // The old file's error comes first: when it is set, that read is the one that failed.
    if (m_oldRows && m_oldRows->error().isSet())
        return m_oldRows->error();
    return m_addresses.error();
}

} // namespace trajetix
