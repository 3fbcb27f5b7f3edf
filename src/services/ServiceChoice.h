#pragma once

#include <QString>

#include "http/HttpClientSettings.h"

namespace trajetix {

// Which web service answers the batch run: the index of the settings tab's service list and
// of the settings file's "servico" key. Distance Matrix stays the default.
enum class ServiceChoice { DistanceMatrix = 0, Routes = 1 };

// 1 is Routes; anything else (a missing or damaged setting included) Distance Matrix.
ServiceChoice serviceChoiceFromIndex(int index);

// The service's own address.
QString defaultEndpoint(ServiceChoice choice);
// The client's default settings with that address.
HttpClientSettings defaultClientSettings(ServiceChoice choice);

// The rate a service keeps to when none is asked for, in elements a minute: the Routes API's
// default quota; 0 (no pacing) for Distance Matrix.
int defaultElementsPerMinute(ServiceChoice choice);

// More tries after a passing refusal when the caller does not say: none for Distance Matrix
// (the window's single try), DefaultRetries for Routes.
int defaultRetries(ServiceChoice choice);
// The retries of the command line, and of the Routes API by default.
constexpr int DefaultRetries = 3;

} // namespace trajetix
