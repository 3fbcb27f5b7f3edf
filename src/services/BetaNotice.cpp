/*
 * Decides whether the Routes beta notice applies to a travel-mode index and picks its text in the
 * interface language, mapping the index through the same word and travel mode the Routes request
 * uses.
 */
#include "services/BetaNotice.h"

#include "batch/TravelModeWord.h"
#include "i18n/Language.h"
#include "i18n/ServiceTexts.h"
#include "routes/RouteMatrixRequest.h"

namespace trajetix {

bool isBetaTravelMode(ServiceChoice choice, int modeIndex)
{
    return choice == ServiceChoice::Routes &&
           routes::isBetaTravelMode(routes::travelModeFor(travelModeWord(modeIndex)));
}

QString betaNotice(ServiceChoice choice, int modeIndex, int language)
{
    if (!isBetaTravelMode(choice, modeIndex) || !isLanguageIndex(language))
        return {};
    const ServiceTexts &texts = serviceTexts(language);
    // Any beta mode other than WALK gets the bicycling text.
    return routes::travelModeFor(travelModeWord(modeIndex)) == u"WALK" ? texts.betaNoticeWalking
                                                                       : texts.betaNoticeBicycling;
}

} // namespace trajetix
