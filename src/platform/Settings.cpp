#include "Settings.h"

namespace {
QString &fileOverride()
{
    static QString path;
    return path;
}
} // namespace

namespace Settings {

std::unique_ptr<QSettings> store()
{
    if (!fileOverride().isEmpty())
        return std::make_unique<QSettings>(fileOverride(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Varrelo"), QStringLiteral("Varrelo"));
}

bool boolValue(const char *key, bool fallback)
{
    return store()->value(QLatin1String(key), fallback).toBool();
}

void setBool(const char *key, bool value)
{
    store()->setValue(QLatin1String(key), value);
}

void useFile(const QString &path) { fileOverride() = path; }

} // namespace Settings
