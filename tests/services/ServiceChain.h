#pragma once

#include "batch/RouteService.h"
#include "services/RouteServiceDecorator.h"

namespace trajetix {

// The first service of type T in a chain of decorators, the outermost first; null when the
// chain holds none.
template <class T> T *findInChain(RouteService *service)
{
    while (service) {
        if (auto *found = dynamic_cast<T *>(service))
            return found;
        auto *decorator = dynamic_cast<RouteServiceDecorator *>(service);
        service = decorator ? &decorator->inner() : nullptr;
    }
    return nullptr;
}

} // namespace trajetix
