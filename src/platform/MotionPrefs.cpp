// GLib first: its headers use "signals" as a name, which Qt defines.
#include <gio/gio.h>

#include "MotionPrefs.h"

#include <QByteArray>

namespace {

std::optional<bool> &forced()
{
    static std::optional<bool> v;
    return v;
}

bool gnomeAnimationsOff()
{
    // Looking the schema up first: GSettings aborts on an unknown schema.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (!schema)
        return false;
    bool off = false;
    if (g_settings_schema_has_key(schema, "enable-animations")) {
        GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
        off = !g_settings_get_boolean(settings, "enable-animations");
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return off;
}

} // namespace

namespace MotionPrefs {

bool reduceMotion()
{
    if (forced())
        return *forced();
    const QByteArray env = qgetenv("VARRELO_REDUZIR_MOVIMENTO");
    if (!env.isEmpty())
        return env != "0";
    return gnomeAnimationsOff();
}

void setOverride(std::optional<bool> reduce) { forced() = reduce; }

} // namespace MotionPrefs
