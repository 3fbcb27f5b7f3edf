#include "cli/ClearTextEndpoint.h"

#include <QUrl>

#include <arpa/inet.h>
#include <cstring>

namespace trajetix::cli {

bool isLoopbackHost(const QString &host)
{
    QString name = host.toLower();
    // A trailing dot, as in "localhost.", names the same host.
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name == u"localhost")
        return true;
    const QByteArray text = name.toLatin1();
    unsigned char address[16];
    if (::inet_pton(AF_INET, text.constData(), address) == 1)
        return address[0] == 127;
    if (::inet_pton(AF_INET6, text.constData(), address) != 1)
        return false;
    static const unsigned char loopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const unsigned char mapped4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(address, loopback6, 16) == 0 ||
           (std::memcmp(address, mapped4, 12) == 0 && address[12] == 127);
}

QString clearTextEndpoint(const QString &endpoint)
{
    const QUrl url(endpoint);
    if (url.scheme().compare(u"http", Qt::CaseInsensitive) != 0 || isLoopbackHost(url.host()))
        return QString();
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

} // namespace trajetix::cli
