/*
 * Turns the module registry into strings, lists and maps that QML can read. Pages leave here as
 * raw names, and the title and symbol lookups turn such a name back into an enum value before
 * asking the registry.
 */
#include "ModulesBridge.h"

#include "Module.h"

QVariantList ModulesBridge::sections()
{
    QVariantList out;
    for (const Modules::Section &s : Modules::sidebarSections()) {
        QStringList raws;
        for (Module m : s.modules)
            raws.append(Modules::rawValue(m));
        out.append(QVariantMap{{QStringLiteral("titulo"), s.title}, {QStringLiteral("modulos"), raws}});
    }
    return out;
}

QStringList ModulesBridge::order()
{
    QStringList out;
    for (Module m : Modules::order)
        out.append(Modules::rawValue(m));
    return out;
}

QString ModulesBridge::title(const QString &raw)
{
    // An unknown name, such as "Monitor" with a capital, ends in an empty string.
    const auto m = Modules::fromRaw(raw);
    return m ? Modules::title(*m) : QString();
}

QString ModulesBridge::symbol(const QString &raw)
{
    const auto m = Modules::fromRaw(raw);
    return m ? Modules::symbol(*m) : QString();
}
