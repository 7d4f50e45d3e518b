#include "OutsideText.h"

#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString isolateStart(QChar(0x2068));
const QString isolateEnd(QChar(0x2069));

// The middle of each character of `text` on one laid-out line, from the left:
// the order the eye reads them in.
QList<qreal> centres(const QString &text)
{
    QTextLayout layout(text);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<qreal> out;
    for (int i = 0; i < text.size(); ++i)
        out.append((line.cursorToX(i, QTextLine::Leading) + line.cursorToX(i, QTextLine::Trailing)) / 2);
    return out;
}

// Whether every character of `text` from `from` on shows right of every
// character before it, and in the order it is written.
bool readsInOrderFrom(const QString &text, qsizetype from)
{
    const QList<qreal> x = centres(text);
    const qreal before = *std::max_element(x.begin(), x.begin() + from);
    return std::is_sorted(x.begin() + from, x.end()) && x.at(from) > before;
}

} // namespace

TEST(OutsideText, ControlsAreWrittenOutAndRightToLeftTextStandsApart)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"Mau", "Mau"},
        {"<img src=x>grande.bin", "<img src=x>grande.bin"},
        {"", ""},
        {QStringLiteral("rtl\u202Eexe.txt"), "rtl‹U+202E›exe.txt"},
        {QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd"), "‹U+202A›a‹U+202B›b‹U+202C›c‹U+202D›d"},
        {QStringLiteral("\u2066a\u2067b\u2068c\u2069"), "‹U+2066›a‹U+2067›b‹U+2068›c‹U+2069›"},
        {QStringLiteral("a\u200Eb\u200Fc\u061Cd"), "a‹U+200E›b‹U+200F›c‹U+061C›d"},
        // A name is one line: nothing after a break hides, nothing acts unseen.
        {QStringLiteral("firefox\nminerador"), "firefox‹U+000A›minerador"},
        {QStringLiteral("a\tb\rc"), "a‹U+0009›b‹U+000D›c"},
        {QString(QChar(0)) + QStringLiteral("x\x1F"), "‹U+0000›x‹U+001F›"},
        {QStringLiteral("del\x7F c1\u0080\u009F"), "del‹U+007F› c1‹U+0080›‹U+009F›"},
        {QStringLiteral("linha\u2028par\u2029"), "linha‹U+2028›par‹U+2029›"},
        // What draws nothing between letters is written out too, beyond the
        // first plane as well (a tag).
        {QStringLiteral("fire\u200Bfox"), "fire‹U+200B›fox"},
        {QStringLiteral("a\u200Cb\u200Dc\u2060d\u2064e\uFEFFf\u00ADg"),
         "a‹U+200C›b‹U+200D›c‹U+2060›d‹U+2064›e‹U+FEFF›f‹U+00AD›g"},
        {QStringLiteral("x\U000E0041y"), "x‹U+E0041›y"},
        // Format characters that draw a sign of their own stay.
        {QStringLiteral("\u0600\u06DD"), isolateStart + QStringLiteral("\u0600\u06DD") + isolateEnd},
        // Their neighbours stay: a space, the no-break space just past C1, accents.
        {QStringLiteral("a b\u00A0ção"), "a b\u00A0ção"},
        // Marks alone hold no right-to-left letter once written out.
        {QStringLiteral("\u200F\u061C"), "‹U+200F›‹U+061C›"},
        {QStringLiteral("שלום.txt"), isolateStart + QStringLiteral("שלום.txt") + isolateEnd},
        {QStringLiteral("\u202Eשלום"), isolateStart + QStringLiteral("‹U+202E›שלום") + isolateEnd},
        {QStringLiteral("שלום\n"), isolateStart + QStringLiteral("שלום‹U+000A›") + isolateEnd},
        {QStringLiteral("arquivo ١٢"), isolateStart + QStringLiteral("arquivo ١٢") + isolateEnd},
        // A right-to-left letter beyond the first plane (Phoenician alef).
        {QStringLiteral("x\U00010900"), isolateStart + QStringLiteral("x\U00010900") + isolateEnd},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outsideText(c.text), c.shown) << c.text.toStdString();
}

// Laid out as a page lays it out: the name turns nothing of the sentence
// around it and reads as it is written, where the raw name would not.
TEST(OutsideText, ANameInASentenceLeavesTheWordsAfterItInTheirOrder)
{
    const QString before = QStringLiteral("Mover “");
    // An override; right-to-left letters, which take the figure after them.
    for (const QString &name : {QStringLiteral("rtl\u202Eexe.txt"), QStringLiteral("אב")}) {
        const QString raw = before + name + QStringLiteral("” 3 itens");
        const QString shown = before + outsideText(name) + QStringLiteral("” 3 itens");
        const qsizetype after = shown.indexOf(u'”');
        EXPECT_FALSE(readsInOrderFrom(raw, raw.indexOf(u'”'))) << "the check sees the fault: " << name.toStdString();
        EXPECT_TRUE(readsInOrderFrom(shown, after)) << name.toStdString();
    }
    // The override's victim reads as written, letter by letter.
    const QString shown = before + outsideText(QStringLiteral("rtl\u202Eexe.txt"));
    EXPECT_TRUE(readsInOrderFrom(shown, before.size()));
}
