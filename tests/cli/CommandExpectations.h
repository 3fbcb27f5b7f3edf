#pragma once

// What the command tests expect to see: message lines as the command prints them, the rows
// the fake service's answers give, and the origins the fake was asked for.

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
