/*
 * Maps the service choice to its defaults: endpoint, client settings, pacing rate and retry count.
 */
#include "services/ServiceChoice.h"

#include "distance_matrix/DistanceMatrixService.h"
#include "routes/RoutesService.h"

namespace trajetix {

ServiceChoice serviceChoiceFromIndex(int index)
{
    // Any index other than Routes' own, out-of-range ones included, selects Distance Matrix.
    return index == int(ServiceChoice::Routes) ? ServiceChoice::Routes : ServiceChoice::DistanceMatrix;
}

QString defaultEndpoint(ServiceChoice choice)
{
    return choice == ServiceChoice::Routes ? RoutesService::defaultEndpoint()
                                           : DistanceMatrixService::defaultEndpoint();
}

HttpClientSettings defaultClientSettings(ServiceChoice choice)
{
    HttpClientSettings settings;
    settings.endpoint = defaultEndpoint(choice);
    return settings;
}

int defaultElementsPerMinute(ServiceChoice choice)
{
    // 0 leaves Distance Matrix unpaced, since makeRequestPacer returns null for that rate.
    return choice == ServiceChoice::Routes ? RoutesService::defaultElementsPerMinute : 0;
}

int defaultRetries(ServiceChoice choice)
{
    return choice == ServiceChoice::Routes ? DefaultRetries : 0;
}

} // namespace trajetix
