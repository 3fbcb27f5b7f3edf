#pragma once

#include <QLatin1String>
#include <QString>

namespace trajetix {

// The section and the five keys of the settings file, in the order they are read
// and written.
inline constexpr QLatin1String settingsSection("DADOS");
inline constexpr QLatin1String keyCaminhoEnderecos("caminhoenderecos");
inline constexpr QLatin1String keyModoDeslocamento("mododeslocamento");
inline constexpr QLatin1String keyChaveApiGoogle("chaveapigoogle");
inline constexpr QLatin1String keyIdioma("idioma");
inline constexpr QLatin1String keyAparencia("aparencia");
// A sixth key after them: the route service chosen (0 Distance Matrix, 1 Routes API).
// Written only when it is not 0 or is already in the file, so the file of a user who
// never chooses a service keeps the five keys alone.
inline constexpr QLatin1String keyServico("servico");

// The API key saved by the window (`chaveapigoogle` of section "DADOS"), read from
// the running program's settings by the window's rules (WindowSettings::load);
// empty when there is no readable file or no key.
QString savedApiKey();

} // namespace trajetix
