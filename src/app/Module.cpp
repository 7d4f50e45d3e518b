/*
 * Keeps the raw name, title and symbol of the pages in one table and answers lookups from it.
 * Going from a page to its texts indexes the table by enum value; going from a raw name to a page
 * scans it. The side panel's grouping is a separate list, so a new page has to be entered in both.
 */
#include "Module.h"

#include "Symbols.h"

namespace {

struct Entry {
    const char *raw;
    // UTF-8, as "Mapa de espaço" needs; raw is decoded as Latin-1 and so has to stay plain ASCII.
    const char *title;
    QLatin1String symbol;
};

// Indexed by Module.
constexpr Entry kEntries[] = {
    {"smartCare", "Smart Care", Symbols::name("circle.dotted.circle")},
    {"cleanup", "Limpeza", Symbols::name("wind")},
    {"rastros", "Rastros de agentes", Symbols::name("pawprint")},
    {"uninstaller", "Desinstalador", Symbols::name("shippingbox.and.arrow.backward")},
    {"storage", "Mapa de espaço", Symbols::name("rectangle.split.3x3")},
    {"duplicates", "Duplicados", Symbols::name("square.on.square.dashed")},
    {"largeFiles", "Arquivos grandes", Symbols::name("scalemass")},
    {"launchItems", "Itens de início", Symbols::name("power.dotted")},
    {"monitor", "Monitor", Symbols::name("waveform.path.ecg")},
    {"iphone", "Meu iPhone", Symbols::name("iphone")},
};

// Unchecked index: the rows must keep the enum's declaration order. Module::cleanup is 1 and reads
// the second row.
const Entry &entry(Module m) { return kEntries[int(m)]; }

} // namespace

namespace Modules {

const QList<Section> &sidebarSections()
{
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const QList<Section> sections{
        {QString(), {Module::smartCare, Module::iphone}},
        {QStringLiteral("Limpar"),
         {Module::cleanup, Module::rastros, Module::uninstaller, Module::duplicates, Module::largeFiles}},
        {QStringLiteral("Entender"), {Module::monitor, Module::storage, Module::launchItems}},
    };
    return sections;
}

QString rawValue(Module m) { return QString::fromLatin1(entry(m).raw); }
QString title(Module m) { return QString::fromUtf8(entry(m).title); }
QString symbol(Module m) { return entry(m).symbol; }

std::optional<Module> fromRaw(const QString &raw)
{
    for (Module m : allCases)
        if (raw == QLatin1String(entry(m).raw))
            return m;
    return std::nullopt;
}

} // namespace Modules
