#include "Module.h"

namespace {

struct Entry {
    const char *raw;
    const char *title;
    const char *symbol;
};

// Indexed by Module.
constexpr Entry kEntries[] = {
    {"smartCare", "Smart Care", "circle.dotted.circle"},
    {"cleanup", "Limpeza", "wind"},
    {"rastros", "Rastros de agentes", "pawprint"},
    {"uninstaller", "Desinstalador", "shippingbox.and.arrow.backward"},
    {"storage", "Mapa de espaço", "rectangle.split.3x3"},
    {"duplicates", "Duplicados", "square.on.square.dashed"},
    {"largeFiles", "Arquivos grandes", "scalemass"},
    {"launchItems", "Itens de início", "power.dotted"},
    {"monitor", "Monitor", "waveform.path.ecg"},
    {"iphone", "Meu iPhone", "iphone"},
};

const Entry &entry(Module m) { return kEntries[int(m)]; }

} // namespace

namespace Modules {

const QList<Section> &sidebarSections()
{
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
QString symbol(Module m) { return QString::fromLatin1(entry(m).symbol); }

std::optional<Module> fromRaw(const QString &raw)
{
    for (Module m : allCases)
        if (raw == QLatin1String(entry(m).raw))
            return m;
    return std::nullopt;
}

} // namespace Modules
