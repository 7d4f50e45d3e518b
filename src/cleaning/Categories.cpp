/*
 * Builds the table of junk categories, turning folders relative to the home folder into absolute
 * roots and adding the Linux ones after them. The list is made anew on each call from the paths
 * Locations gives, and nothing here checks that a folder exists.
 */
#include "Categories.h"

#include "Locations.h"
#include "Symbols.h"

namespace {

// Relative roots are joined to the home folder, so "Library/Logs" under /home/u becomes
// /home/u/Library/Logs. The Linux roots must come in absolute, since they are added as they are.
CleanupCategory category(const char *id, const QString &name, QLatin1String symbol, const QString &detail,
                         std::initializer_list<const char *> relativeRoots, const QStringList &linuxRoots = {})
{
    CleanupCategory c;
    c.id = QString::fromLatin1(id);
    c.name = name;
    c.detail = detail;
    c.symbol = symbol;
    const QString base = Categories::home();
    for (const char *relative : relativeRoots)
        c.roots << base + QLatin1Char('/') + QString::fromUtf8(relative);
    // Added last because the roots are kept in scan order.
    c.roots << linuxRoots;
    return c;
}

} // namespace

namespace Categories {

QString home()
{
    return Locations::home();
}

QList<CleanupCategory> all()
{
    // Beside the folders of the table, their Linux counterparts: the user's
    // cache folder, and the package managers' caches where they keep them
    // here. Those lie inside the cache folder, so the skip set keeps them out
    // of the applications' caches.
    const QString cache = Locations::cache();
    const QString data = Locations::applicationSupport();
    // CategoryListModel looks up results, items and left-out reasons by these ids, so each must be
    // unique. Roots overlap on the Library side too: Library/Caches/pip is a root of the
    // development caches and also a direct entry of Library/Caches, a root of the first category.
    return {
        category("userCaches", QStringLiteral("Caches de apps"), Symbols::name("shippingbox"),
                 QStringLiteral("Arquivos temporários que os apps recriam sozinhos quando precisam."),
                 {"Library/Caches"}, {cache}),
        category("logs", QStringLiteral("Logs"), Symbols::name("doc.text"),
                 QStringLiteral("Registros de atividade e relatórios de erro antigos."),
                 {"Library/Logs", "Library/Application Support/CrashReporter"}),
        category("xcode", QStringLiteral("Lixo do Xcode"), Symbols::name("hammer"),
                 QStringLiteral("DerivedData, arquivos de build e logs de simulador."),
                 {"Library/Developer/Xcode/DerivedData", "Library/Developer/Xcode/iOS DeviceSupport",
                  "Library/Developer/CoreSimulator/Caches"}),
        category("devCaches", QStringLiteral("Caches de desenvolvimento"), Symbols::name("terminal"),
                 QStringLiteral("npm, yarn, pnpm, pip, Homebrew e CocoaPods."),
                 {".npm/_cacache", "Library/Caches/Yarn", "Library/pnpm/store", "Library/Caches/pip",
                  "Library/Caches/Homebrew", "Library/Caches/CocoaPods"},
                 {cache + QStringLiteral("/yarn"), cache + QStringLiteral("/pip"), cache + QStringLiteral("/Homebrew"),
                  cache + QStringLiteral("/pnpm"), data + QStringLiteral("/pnpm/store")}),
    };
}

} // namespace Categories
