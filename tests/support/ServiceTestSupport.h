#pragma once

// Pieces shared by the tests of the route services against the fake service.

#include <QString>
#include <QStringList>
#include <QTcpServer>

#include "batch/RouteService.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "http/HttpClientSettings.h"

namespace trajetix {

// Client settings for requests to endpoint on the fake service: its test CA trusted (the
// certificates stay checked), time-outs short for a test yet long enough for a sanitizer build.
inline HttpClientSettings settingsFor(const FakeDistanceMatrix &fake, const QString &endpoint = QString())
{
    HttpClientSettings s;
    s.endpoint = endpoint;
    s.caFile = fake.caFile();
    s.connectTimeoutMs = 5000;
    s.responseTimeoutMs = 10000;
    return s;
}

// A port on 127.0.0.1 where nothing listens (0 when none could be found): a connection to
// it is refused.
inline quint16 closedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

inline const QString &unreadableStep()
{
    static const QString text = QStringLiteral("<unreadable>");
    return text;
}

// Reads the answer as the batch run does: the later steps only when the earlier status
// allows. An unreadable step ends the list with unreadableStep().
inline QStringList readAsTheRunDoes(RouteService &service)
{
    QStringList got;
    QString status;
    if (!service.readStatus(status))
        return {unreadableStep()};
    got << status;
    if (status != u"OK")
        return got;
    QString origin, destination, elementStatus;
    if (!service.readAddressesAndElement(origin, destination, elementStatus))
        return got << unreadableStep();
    got << origin << destination << elementStatus;
    if (elementStatus != u"OK")
        return got;
    QString distance, duration;
    if (!service.readDistanceAndDuration(distance, duration))
        return got << unreadableStep();
    return got << distance << duration;
}

} // namespace trajetix
