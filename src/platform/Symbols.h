#pragma once

#include <QString>

// The system symbols the interface names (SF Symbols) are drawn with the
// Phosphor icon set. One table, symbols.txt, maps each name; the build
// embeds exactly the icons it names.
namespace Symbols {

enum class Weight { Regular, Bold, Fill };

// The resource path of the SVG for an SF name, or "" for a name the table
// does not know. A name ending in ".fill" draws the filled variant.
QString resource(const QString &sfName, Weight weight = Weight::Regular);

// Weight of the icon that best matches a font weight (QFont::Weight scale).
Weight weightFor(int fontWeight);

} // namespace Symbols
