// GLib first: its headers use "signals" as a name, which Qt defines.
#include <gio/gio.h>

#include "DesktopSettings.h"

#include <QFile>
#include <QMutex>

namespace {

QMutex g_sourceLock;
GSettingsSchemaSource *g_testSource = nullptr;

// The schema source to look keys up in, with a reference the caller drops.
GSettingsSchemaSource *source()
{
    const QMutexLocker lock(&g_sourceLock);
    GSettingsSchemaSource *s = g_testSource ? g_testSource : g_settings_schema_source_get_default();
    return s ? g_settings_schema_source_ref(s) : nullptr;
}

// The key's value, or null. The schema and the key are looked up first:
// GSettings aborts the process on an unknown one.
GVariant *value(const char *schema, const char *key)
{
    GSettingsSchemaSource *from = source();
    if (!from)
        return nullptr;
    GSettingsSchema *found = g_settings_schema_source_lookup(from, schema, TRUE);
    g_settings_schema_source_unref(from);
    if (!found)
        return nullptr;
    GVariant *v = nullptr;
    if (g_settings_schema_has_key(found, key)) {
        GSettings *settings = g_settings_new_full(found, nullptr, nullptr);
        v = g_settings_get_value(settings, key);
        g_object_unref(settings);
    }
    g_settings_schema_unref(found);
    return v;
}

// The key's value when it is of `type`, made by `convert`.
template <typename T, typename Convert>
std::optional<T> typed(const char *schema, const char *key, const GVariantType *type, Convert convert)
{
    GVariant *v = value(schema, key);
    if (!v)
        return std::nullopt;
    std::optional<T> answer;
    if (g_variant_is_of_type(v, type))
        answer = convert(v);
    g_variant_unref(v);
    return answer;
}

} // namespace

namespace DesktopSettings {

std::optional<bool> flag(const char *schema, const char *key)
{
    return typed<bool>(schema, key, G_VARIANT_TYPE_BOOLEAN, [](GVariant *v) { return g_variant_get_boolean(v) != FALSE; });
}

std::optional<QString> text(const char *schema, const char *key)
{
    return typed<QString>(schema, key, G_VARIANT_TYPE_STRING,
                          [](GVariant *v) { return QString::fromUtf8(g_variant_get_string(v, nullptr)); });
}

void useSchemas(const QString &directory)
{
    const QMutexLocker lock(&g_sourceLock);
    if (g_testSource)
        g_settings_schema_source_unref(g_testSource);
    g_testSource = directory.isEmpty()
                       ? nullptr
                       : g_settings_schema_source_new_from_directory(QFile::encodeName(directory).constData(), nullptr,
                                                                     TRUE, nullptr);
}

} // namespace DesktopSettings
