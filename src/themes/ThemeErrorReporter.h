#pragma once

#include <QString>

namespace trajetix {

// Where "Style '...' not found" goes. Without one the manager shows its own error box.
class ThemeErrorReporter {
  public:
    virtual ~ThemeErrorReporter() = default;
    virtual void reportMissingTheme(const QString &message) = 0;
};

} // namespace trajetix
