#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace trajetix {

// Recognises, in a result file, the rows a run builds from the line itself: for a line the
// service refused (or that got no answer) and for a pair it did not find, the line's two
// halves as read, then the row text twice, in any of the interface languages, encoded as
// the result file is. A route-found row holds what the service resolved instead, and says
// nothing of the line it was written for.
class ResultRowMatcher {
  public:
    // unicode: the result file is UTF-8 (its address file had a byte-order mark);
    // otherwise Windows-1252.
    explicit ResultRowMatcher(bool unicode);

    // row: the row's bytes without CR LF and without the file's mark. line: the address
    // line the row was written for.
    bool isRefused(const QByteArray &row, const QString &line) const;
    // A refused row, whatever line it holds.
    bool hasRefusedShape(const QByteArray &row) const;
    // False when the row is a refused or not-found row that holds another line's halves:
    // it was not written for this line.
    bool mayBelongTo(const QByteArray &row, const QString &line) const;

  private:
    enum class Match { None, Halves, OtherHalves };
    QByteArray encode(const QString &text) const;
    Match match(const QByteArray &row, const QList<QByteArray> &tails, const QString &line) const;

    bool m_unicode;
    QList<QByteArray> m_refusedTails; // ";T;T" for each language's refused text T
    QList<QByteArray> m_notFoundTails;
};

} // namespace trajetix
