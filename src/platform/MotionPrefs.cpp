/*
 * Takes the answer from the first source that has one: the override, then the environment
 * variable, then the desktop's setting.
 */
#include "MotionPrefs.h"

#include "DesktopSettings.h"

#include <QByteArray>

namespace {

std::optional<bool> &forced()
{
    static std::optional<bool> v;
    return v;
}

bool gnomeAnimationsOff()
{
    const std::optional<bool> on = DesktopSettings::flag("org.gnome.desktop.interface", "enable-animations");
    // A setting that cannot be found counts as animations on.
    return on && !*on;
}

} // namespace

namespace MotionPrefs {

bool reduceMotion()
{
    if (forced())
        return *forced();
    const QByteArray env = qgetenv("VARRELO_REDUZIR_MOVIMENTO");
    // Set but empty counts as unset.
    if (!env.isEmpty())
        return env != "0";
    return gnomeAnimationsOff();
}

void setOverride(std::optional<bool> reduce) { forced() = reduce; }

} // namespace MotionPrefs
