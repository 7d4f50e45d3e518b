#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The user defaults. Keys are kept exactly as the product writes them.
namespace Settings {

inline constexpr auto temaEscuro = "tema.escuro";
inline constexpr auto primeiroUsoDiscoVisto = "primeiroUso.discoVisto";
inline constexpr auto onboardingVisto = "onboarding.visto";
inline constexpr auto pediuAcessoEm = "pediuAcessoEm";
inline constexpr auto ponteUltimoComando = "ponte.ultimoComando";

// A settings object on the user's store (or on the file set by useFile). A
// store file that is not a regular file, or is far too large, is first moved
// aside as "<name>.broken" with a warning, and the store starts from defaults.
std::unique_ptr<QSettings> store();

bool boolValue(const char *key, bool fallback = false);
void setBool(const char *key, bool value);

// Tests keep their settings in a file of their own; empty restores the user's.
void useFile(const QString &path);

} // namespace Settings
