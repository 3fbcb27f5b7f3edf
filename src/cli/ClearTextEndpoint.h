#pragma once

#include <QString>

namespace trajetix::cli {

// Whether a host name or address is this machine: "localhost", 127.0.0.0/8, ::1 (and
// ::ffff:127.x.y.z).
bool isLoopbackHost(const QString &host);

// For an http:// endpoint on another machine, its "http://host:port" (without user name,
// password or path), which a key would reach unencrypted; empty for https:// and for this
// machine.
QString clearTextEndpoint(const QString &endpoint);

} // namespace trajetix::cli
