/*
 * Checks PaletteFilter::results against hand-made lists: a table of queries pins which entries
 * match and in what order, and a list of 45 pins the cap. The filter answers with indexes into the
 * list it was given.
 */
#include "PaletteSearch.h"

#include <gtest/gtest.h>

namespace {

PaletteCommand entry(const QString &title, const QString &subtitle = {}, const QString &keywords = {},
                     bool onlyWhenSearching = false)
{
    // The title fills the first two fields, so entries with different titles differ in both.
    return {title, title, subtitle, keywords, onlyWhenSearching};
}

QStringList titles(const QList<PaletteCommand> &commands, const QString &query)
{
    QStringList out;
    // The indexes hold only for the list that was searched; their order is kept, so comparing
    // titles checks the order too.
    for (int i : PaletteFilter::results(commands, query))
        out << commands[i].title;
    return out;
}

} // namespace

TEST(PaletteFilter, FoldsCaseAndAccentsAndNeedsEveryWord)
{
    const QList<PaletteCommand> commands{
        entry("Limpeza"),
        entry("Mapa de espaço"),
        entry("Procurar lixo", "caches e logs", "limpeza cache log"),
        entry("Acesso total ao disco", "Ajustes do Sistema", "permissao privacidade"),
        entry("Desinstalar Código", {}, "com.example.codigo", true),
        entry("Desinstalar Tab\tApp", {}, "com.example.tab", true),
    };
    // "LIMPEZA" finds the first entry by its title and the third by its keyword, while "mapa nada"
    // finds none, as only one of its words matches.
    const struct {
        const char *query;
        QStringList shown;
    } cases[] = {
        // No word: every entry but the search-only ones.
        {"", {"Limpeza", "Mapa de espaço", "Procurar lixo", "Acesso total ao disco"}},
        {"   ", {"Limpeza", "Mapa de espaço", "Procurar lixo", "Acesso total ao disco"}},
        {"LIMPEZA", {"Limpeza", "Procurar lixo"}},
        {"espaco", {"Mapa de espaço"}},
        {"ESPAÇO", {"Mapa de espaço"}},
        {"mapa espaco", {"Mapa de espaço"}},
        {"  espaco   mapa ", {"Mapa de espaço"}},
        {"mapa nada", {}},
        // Parts of words, in the keywords the row never shows.
        {"permiss", {"Acesso total ao disco"}},
        {"sistema ajus", {"Acesso total ao disco"}},
        // Search-only entries come with a word, by title or keyword.
        {"codigo", {"Desinstalar Código"}},
        {"com.example", {"Desinstalar Código", "Desinstalar Tab\tApp"}},
        // A tab stays inside its word; a word never spans two fields.
        {"tab\tapp", {"Desinstalar Tab\tApp"}},
        {"tab app", {"Desinstalar Tab\tApp"}},
        {"lixo\tcaches", {}},
        {"lixo caches", {"Procurar lixo"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titles(commands, QString::fromUtf8(c.query)), c.shown) << c.query;
}

TEST(PaletteFilter, AQueryShowsAtMostFortyInListOrderAnEmptyOneAll)
{
    QList<PaletteCommand> commands;
    // Every title holds "item" once case is folded, so only the cap can shorten the answer.
    for (int i = 0; i < 45; ++i)
        commands << entry(QStringLiteral("Item %1").arg(i));
    const QList<int> searched = PaletteFilter::results(commands, QStringLiteral("item"));
    // Stops here on a wrong size, since front() and back() need a list that isn't empty.
    ASSERT_EQ(searched.size(), PaletteFilter::cap);
    EXPECT_EQ(searched.front(), 0);
    // Indexes start at 0, so the fortieth result is 39.
    EXPECT_EQ(searched.back(), 39);
    EXPECT_EQ(PaletteFilter::results(commands, {}).size(), 45);
}
