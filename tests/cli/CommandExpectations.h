#pragma once

// What the command tests expect to see: message lines as the command prints them, the fake
// service's answers and the rows they give, and the origins the fake was asked for.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include "fake_service/FakeDistanceMatrix.h"
#include "i18n/CodePage.h"
#include "i18n/MessageSlots.h"

inline QString warning(const QString &text)
{
    return QStringLiteral("Warning: ") + text + u'\n';
}
inline QString error(const QString &text)
{
    return QStringLiteral("Error: ") + text + u'\n';
}
inline QString information(const QString &text)
{
    return QStringLiteral("Information: ") + text + u'\n';
}

// Answers by the origin's first word: "notfound", "refused" (REQUEST_DENIED), "drop" (no
// answer), "broken" (no JSON); anything else is found.
inline trajetix::FakeReply answerByOrigin(const trajetix::FakeRequest &request)
{
    using trajetix::FakeDistanceMatrix;
    const QString origin = request.queryValue(QStringLiteral("origins"));
    if (origin.startsWith(QLatin1String("notfound")))
        return FakeDistanceMatrix::elementAnswer(origin, origin, QStringLiteral("ZERO_RESULTS"));
    if (origin.startsWith(QLatin1String("refused")))
        return FakeDistanceMatrix::refusedAnswer();
    trajetix::FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
    if (origin.startsWith(QLatin1String("drop")))
        reply.drop = trajetix::FakeReply::Drop::BeforeAnswer;
    if (origin.startsWith(QLatin1String("broken")))
        reply = trajetix::FakeReply::json("<html>Server Error</html>", 500);
    return reply;
}

// The row the fake service's default answer gives a line "origin;destination".
inline QByteArray foundRow(const QByteArray &origin, const QByteArray &destination)
{
    return origin + ", Brasil;" + destination + ", Brasil;12,3 km;15 minutos\r\n";
}
// A refused row of a line with these halves, in a run of this language (Windows-1252).
inline QByteArray refusedRow(const QByteArray &halves, int language)
{
    const QByteArray text =
        trajetix::codepage::encode(trajetix::messageSlots(language).msgdlgbtnProcessarErroArq2);
    return halves + ';' + text + ';' + text + "\r\n";
}

inline QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromUtf8(name));
    return result;
}

inline QStringList originsAsked(const trajetix::FakeDistanceMatrix &fake)
{
    QStringList origins;
    for (const trajetix::FakeRequest &request : fake.requests())
        origins.append(request.queryValue(QStringLiteral("origins")));
    return origins;
}
