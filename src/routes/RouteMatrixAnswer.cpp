/*
 * Turns the parsed JSON body of a route-matrix reply, together with its HTTP status, into one
 * RouteMatrixAnswer. An error envelope becomes an Error answer, and an array of elements yields
 * the element for origin 0 and destination 0. readRouteMatrixAnswer is the entry point; the
 * anonymous helpers read integers leniently, fetch members only from objects, and build the error
 * or element answer. A default-constructed answer stands for a reply that could not be read.
 */
#include "routes/RouteMatrixAnswer.h"

#include <cmath>
#include <optional>

namespace trajetix {
namespace routes {

namespace {

// An integer field of proto3 JSON: a number, or (as parsers also accept) a string of one.
std::optional<qint64> readInteger(const JsonValue *value)
{
    // proto3 JSON omits zero values, so an absent originIndex or code counts as 0.
    if (!value)
        return qint64(0); // a zero value is left out
    if (value->type() != JsonValue::Type::Number && value->type() != JsonValue::Type::String)
        return std::nullopt;
    bool ok = false;
    const qint64 whole = value->text().toLongLong(&ok);
    if (ok)
        return whole;
    // Falls back to a double so text like "3.0" or "1e2" still reads; it is accepted only when
    // whole and below 9e15, where a double holds integers exactly, so "2.5" gives nullopt.
    const double d = value->text().toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
        return qint64(d);
    return std::nullopt;
}

const JsonValue *member(const JsonValue *object, QStringView name)
{
    // Null or non-object input gives null, which lets lookups be chained without checks in
    // between.
    return object && object->isObject() ? object->member(name) : nullptr;
}

// The envelope's error object, when value is {"error":{…}}.
const JsonValue *envelopeError(const JsonValue *value)
{
    const JsonValue *error = member(value, u"error");
    return error && error->isObject() ? error : nullptr;
}

RouteMatrixAnswer errorAnswer(const JsonValue *error, int httpStatus)
{
    RouteMatrixAnswer a;
    a.kind = RouteMatrixAnswer::Kind::Error;
    const JsonValue *status = error->member(u"status");
    // A non-empty status other than "OK" is kept as it stands; otherwise the status is built from
    // the numeric code.
    if (status && status->isString() && !status->text().isEmpty() && status->text() != u"OK") {
        a.errorStatus = status->text();
    } else {
        // The envelope's code is the HTTP status of the refusal.
        qint64 code = readInteger(error->member(u"code")).value_or(0);
        // For example, code 0 with HTTP 403 gives "HTTP_403", while code 200 with HTTP 200 gives
        // "ERROR".
        if (code <= 0 || code == 200)
            code = httpStatus;
        a.errorStatus =
            code == 200 ? QStringLiteral("ERROR") : QStringLiteral("HTTP_") + QString::number(code);
    }
    const JsonValue *message = error->member(u"message");
    if (message && message->isString())
        a.errorMessage = message->text();
    return a;
}

// Reads one element into a; false when it is shaped wrongly.
bool readElement(const JsonValue &element, RouteMatrixAnswer &a)
{
    // An element with no status member counts as code 0.
    qint64 code = 0;
    if (const JsonValue *status = element.member(u"status")) {
        if (!status->isObject())
            return false;
        const std::optional<qint64> c = readInteger(status->member(u"code"));
        if (!c)
            return false;
        code = *c;
    }
    QString condition = QStringLiteral("ROUTE_MATRIX_ELEMENT_CONDITION_UNSPECIFIED");
    if (const JsonValue *c = element.member(u"condition")) {
        if (!c->isString())
            return false;
        condition = c->text();
    }

    a.kind = RouteMatrixAnswer::Kind::Element;
    // A route counts as found only with code 0 and condition ROUTE_EXISTS. Otherwise code 5 names
    // itself "NOT_FOUND", or the condition is used, with a bare "OK" turned into "NOT_OK" so it is
    // not read as success.
    a.routeFound = code == 0 && condition == u"ROUTE_EXISTS";
    if (a.routeFound)
        a.elementStatus = QStringLiteral("OK");
    else if (code != 0)
        a.elementStatus = rpcCodeName(code);
    else
        a.elementStatus = condition == u"OK" ? QStringLiteral("NOT_OK") : condition;

    const JsonValue *localized = member(&element, u"localizedValues");
    const JsonValue *distance = member(member(localized, u"distance"), u"text");
    const JsonValue *duration = member(member(localized, u"duration"), u"text");
    // The texts are taken only when both distance and duration are strings.
    a.hasTexts = distance && distance->isString() && duration && duration->isString();
    if (a.hasTexts) {
        a.distanceText = distance->text();
        a.durationText = duration->text();
    }
    return true;
}

} // namespace

QString rpcCodeName(qint64 code)
{
    static const char *const names[] = {
        "OK",        "CANCELLED",      "UNKNOWN",           "INVALID_ARGUMENT",   "DEADLINE_EXCEEDED",
        "NOT_FOUND", "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION",
        "ABORTED",   "OUT_OF_RANGE",   "UNIMPLEMENTED",     "INTERNAL",           "UNAVAILABLE",
        "DATA_LOSS", "UNAUTHENTICATED"};
    // Codes 0 to 16 map by index to names; any other code, such as 42, gives "CODE_42".
    if (code >= 0 && code < qint64(std::size(names)))
        return QLatin1String(names[code]);
    return QStringLiteral("CODE_") + QString::number(code);
}

RouteMatrixAnswer readRouteMatrixAnswer(int httpStatus, const JsonValue *json)
{
    if (!json)
        return {};
    // A top-level error envelope takes precedence over any element.
    if (const JsonValue *error = envelopeError(json))
        return errorAnswer(error, httpStatus);
    if (!json->isArray())
        return {};

    const JsonValue *firstError = nullptr;
    for (const JsonValue &entry : json->items()) {
        if (!entry.isObject())
            continue;
        // Only the first per-entry error is kept, and it is reported only if no usable element
        // follows.
        if (const JsonValue *error = envelopeError(&entry)) {
            if (!firstError)
                firstError = error;
            continue;
        }
        // Elements are read only on HTTP 200; on any other status, only error entries count.
        if (httpStatus != 200)
            continue;
        const std::optional<qint64> origin = readInteger(entry.member(u"originIndex"));
        const std::optional<qint64> destination = readInteger(entry.member(u"destinationIndex"));
        // One element with an unreadable index makes the whole reply unreadable instead of just
        // skipping that element.
        if (!origin || !destination)
            return {};
        // Only the pair of the first origin and the first destination is wanted.
        if (*origin != 0 || *destination != 0)
            continue;
        RouteMatrixAnswer a;
        if (!readElement(entry, a))
            return {};
        return a;
    }
    if (firstError)
        return errorAnswer(firstError, httpStatus);
    return {};
}

} // namespace routes
} // namespace trajetix
