#pragma once

#include <QString>

#include "batch/LineAnswer.h"
#include "batch/RouteService.h"

namespace trajetix {

// Sets the request values in their order (key, mode, the pair), sends the question and
// reads the answer in its steps as far as the answer's statuses lead.
LineAnswer askRoute(RouteService &service, const QString &key, const QString &mode, const QString &line);

} // namespace trajetix
