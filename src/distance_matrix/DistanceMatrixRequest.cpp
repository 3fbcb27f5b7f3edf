/*
 * Keeps the five query parameters in one fixed list, so lookups, the name list and the query all
 * follow the constructor's order. Setting a parameter changes a value but never adds, removes or
 * reorders entries.
 */
#include "distance_matrix/DistanceMatrixRequest.h"

#include "http/FormEncoding.h"

namespace trajetix {

// The order here is the query order. language starts as "PT"; the other four start as empty
// strings.
DistanceMatrixRequest::DistanceMatrixRequest()
    : m_parameters{{QStringLiteral("origins"), {}},
                   {QStringLiteral("destinations"), {}},
                   {QStringLiteral("key"), {}},
                   {QStringLiteral("language"), QStringLiteral("PT")},
                   {QStringLiteral("mode"), {}}}
{
}

bool DistanceMatrixRequest::setParameter(QStringView name, const QString &value)
{
    for (Parameter &p : m_parameters) {
        // The first name that matches without regard to case wins, so "KEY" and "key" both reach
        // the key entry.
        if (name.compare(p.name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return true;
        }
    }
    return false;
}

QString DistanceMatrixRequest::parameter(QStringView name) const
{
    for (const Parameter &p : m_parameters) {
        if (name.compare(p.name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return {};
}

QStringList DistanceMatrixRequest::parameterNames() const
{
    QStringList names;
    for (const Parameter &p : m_parameters)
        names.append(p.name);
    return names;
}

QByteArray DistanceMatrixRequest::query() const
{
    QByteArray q;
    for (const Parameter &p : m_parameters) {
        if (!q.isEmpty())
            q.append('&');
        // The names are ASCII constants, so converting them to Latin-1 is exact and they need no
        // encoding. An empty value still writes "name=", as in "mode=" at the end.
        q.append(p.name.toLatin1());
        q.append('=');
        q.append(formUrlEncode(p.value));
    }
    return q;
}

} // namespace trajetix
