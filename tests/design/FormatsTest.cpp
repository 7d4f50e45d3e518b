#include "Formats.h"

#include <QColor>
#include <QString>

#include <gtest/gtest.h>

// The network's headline read "Medindo a rede…." with the accent stop after
// its own ellipsis; a name with markup in it changed the title's looks.
TEST(Formats, AHeadlineEndsInOneStopAndShowsItsTitleAsWritten)
{
    const QString stop = QStringLiteral("<font color=\"#ff6a1a\">.</font>");
    const struct {
        const char *title;
        QString shown;
    } rows[] = {
        {"Internet quieta", QStringLiteral("Internet quieta") + stop},
        {"Medindo a rede…", QStringLiteral("Medindo a rede…")},
        {"Liberado. Bora limpar", QStringLiteral("Liberado. Bora limpar") + stop},
        {"Já acabou.", QStringLiteral("Já acabou.")},
        {"Tudo certo?", QStringLiteral("Tudo certo?")},
        {"Pronto!", QStringLiteral("Pronto!")},
        {"<b>app</b> & \"cia\" tá baixando", QStringLiteral("&lt;b&gt;app&lt;/b&gt; &amp; &quot;cia&quot; tá baixando") + stop},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Formats::headline(QString::fromUtf8(row.title), QColor("#FF6A1A")), row.shown) << row.title;
    EXPECT_EQ(Formats::headline("Disco parado", QColor(255, 106, 26, 128)),
              QStringLiteral("Disco parado<font color=\"#80ff6a1a\">.</font>"));
}
