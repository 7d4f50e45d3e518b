#pragma once

#include <QQuickItem>
#include <QString>
#include <QStringList>

// How the views show text from outside (safety.md): every text item that
// holds such a text, drawn plain; styled only with the text escaped in it;
// each control character written out, never left to act.
namespace OutsideTexts {

// The text items (Text, TextEdit and the controls built on them) at or below
// `from`, shown or not, whose text contains `part`.
inline QList<QQuickItem *> holding(QQuickItem *from, const QString &part)
{
    QList<QQuickItem *> out;
    QList<QQuickItem *> todo{from};
    while (!todo.isEmpty()) {
        QQuickItem *i = todo.takeLast();
        if ((i->inherits("QQuickText") || i->inherits("QQuickTextEdit")) && i->property("text").toString().contains(part))
            out.append(i);
        todo.append(i->childItems());
    }
    return out;
}

// What is wrong with how `items` show an outside text whose raw form holds
// `tag` (a markup tag) and no isolate (U+2068, U+2069) of its own: a format
// other than plain, unless styled with the tag escaped; a control character
// (a line feed, a tab, C1, a line or paragraph separator) or a format
// character (a bidirectional control, a zero-width space...) left in,
// other than the isolate that sets a right-to-left text
// apart; that isolate's marks written out, which says the text was made
// shown twice. One line each, naming the item by its text.
inline QStringList faults(const QList<QQuickItem *> &items, const QString &tag)
{
    constexpr int plain = 0;  // Text.PlainText, TextEdit.PlainText
    constexpr int styled = 4; // Text.StyledText
    QStringList out;
    for (const QQuickItem *i : items) {
        const QString text = i->property("text").toString();
        const int format = i->property("textFormat").toInt();
        const QString where = QStringLiteral("“") + text + QStringLiteral("” (") + QString::fromLatin1(i->metaObject()->className())
                              + QStringLiteral(")");
        if (format != plain && !(format == styled && !text.contains(tag)))
            out << where + QStringLiteral(": read as markup (format ") + QString::number(format) + QLatin1Char(')');
        for (const char32_t c : text.toUcs4())
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029
                || (QChar::category(c) == QChar::Other_Format && c != 0x2068 && c != 0x2069)) {
                out << where + QStringLiteral(": holds the control U+") + QString::number(c, 16).toUpper();
                break;
            }
        if (text.contains(QStringLiteral("‹U+2068›")) || text.contains(QStringLiteral("‹U+2069›")))
            out << where + QStringLiteral(": shown twice, its isolate written out");
    }
    return out;
}

} // namespace OutsideTexts
