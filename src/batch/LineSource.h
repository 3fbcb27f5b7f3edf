#pragma once

#include "batch/AddressReader.h"
#include "batch/LineEntry.h"

namespace trajetix {

class ResultRowReader;
class ResultRowMatcher;
class SharedAnswers;

// The lines of the address file from its current place on, each with what it needs: a
// request, its old row kept, or the answer of an identical line asked before it.
class LineSource {
  public:
    enum class Status { Entry, End, Error };

    explicit LineSource(AddressReader &addresses) : m_addresses(addresses) {}

    // Only refused rows are asked again: each line comes with the old file's row at its
    // place, and a line whose row was not refused keeps it.
    void keepRowsNotRefused(ResultRowReader &oldRows, const ResultRowMatcher &refused)
    {
        m_oldRows = &oldRows;
        m_refused = &refused;
    }
    // Identical lines are asked once.
    void shareAnswers(SharedAnswers &shared) { m_shared = &shared; }

    // Error: the address file (or the old file) cannot be read at this place.
    Status next(LineEntry &entry);
    // Why next() gave Error.
    FileError error() const;

  private:
    AddressReader &m_addresses;
    ResultRowReader *m_oldRows = nullptr;
    const ResultRowMatcher *m_refused = nullptr;
    SharedAnswers *m_shared = nullptr;
};

} // namespace trajetix
