#pragma once

#include <QVariant>

// The user defaults. Keys are kept exactly as the product writes them.
//
// They live in "Varrelo/Varrelo.conf" of the configuration folder, in the
// INI text QSettings writes (a [General] section of key=value lines), so a
// file written by an earlier version reads the same. The file is read
// through RegularFile (never through a link, never waited on, within a
// bound) and written whole through OwnFile's guard; anything in its place
// that is not a regular file of this user is left unread, the defaults
// apply, and the next change sets it aside and writes a file of our own. A
// file of ours that could not be read and cannot be set aside (a disk that
// cannot rename without replacing) is kept, and the change is not saved.
// Lines the store does not know (other sections, comments) are kept as
// they stand.
namespace Settings {

inline constexpr auto temaEscuro = "tema.escuro";
inline constexpr auto primeiroUsoDiscoVisto = "primeiroUso.discoVisto";
inline constexpr auto onboardingVisto = "onboarding.visto";
inline constexpr auto pediuAcessoEm = "pediuAcessoEm";
inline constexpr auto ponteUltimoComando = "ponte.ultimoComando";

// The text stored under `key`, invalid when there is none: read as QSettings
// reads a file, so toBool() and toDouble() give what it would give.
QVariant value(const char *key);
// Stores a boolean, a number or a text under `key`.
void setValue(const char *key, const QVariant &value);
void remove(const char *key);

bool boolValue(const char *key, bool fallback = false);
void setBool(const char *key, bool value);

} // namespace Settings
