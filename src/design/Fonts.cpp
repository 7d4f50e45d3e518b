/*
 * Loads the .ttf files of the embedded font folder into the font database and collects their
 * family names. The static list makes the first call do the work; later calls return the same
 * result.
 */
#include "Fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace Fonts {

QStringList registerAll()
{
    static const QStringList families = [] {
        QStringList out;
        const QDir dir(QStringLiteral(":/fonts"));
        for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            for (const QString &family : QFontDatabase::applicationFontFamilies(id))
                if (!out.contains(family))
                    out.append(family);
        }
        return out;
    }();
    return families;
}

} // namespace Fonts
