#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The ten pages of the application, in declaration order.
enum class Module { smartCare, cleanup, rastros, uninstaller, storage, duplicates, largeFiles, launchItems, monitor, iphone };

namespace Modules {

inline constexpr std::array<Module, 10> allCases{
    Module::smartCare, Module::cleanup,    Module::rastros,     Module::uninstaller, Module::storage,
    Module::duplicates, Module::largeFiles, Module::launchItems, Module::monitor,     Module::iphone,
};

// The navigation order of the shortcuts and the palette's page entries.
inline constexpr std::array<Module, 10> order{
    Module::smartCare,  Module::iphone,  Module::cleanup, Module::uninstaller, Module::duplicates,
    Module::largeFiles, Module::monitor, Module::storage, Module::launchItems, Module::rastros,
};

// The side panel's grouping: rows before any heading, then headed sections.
struct Section {
    QString title; // empty for the rows before any heading
    QList<Module> modules;
};
const QList<Section> &sidebarSections();

QString rawValue(Module m);
QString title(Module m);
QString symbol(Module m);
// The module whose raw value is exactly `raw` (same letters, same case).
std::optional<Module> fromRaw(const QString &raw);

} // namespace Modules
