#include "AppContext.h"
#include "IlhaController.h"
#include "TempHome.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the island was asked, in order.
struct IslandRecorder : ActivityDisplay
{
    struct Call
    {
        bool completion;
        QString title;
        std::optional<qint64> bytes;
    };
    void trabalhando(const Atividade &a) override { calls.append({false, a.titulo, a.valor}); }
    void concluir(const QString &title, std::optional<qint64> bytes, const QString &, bool) override
    {
        calls.append({true, title, bytes});
    }
    QList<Call> calls;
};

} // namespace

// The disk map's activity comes through the context's wiring, and its source
// follows the root's size as it grows.
TEST(AppContext, ADiskMeasureReachesTheFeedTheIslandAndTheRootController)
{
    TempHome home;
    home.write("Mapa/Videos/filme.mp4", 300'000);
    home.write("Mapa/nota.txt", 5'000);
    IslandRecorder island;
    AppContext context({"varrelo"}, island);
    ASSERT_FALSE(context.root()->trabalhando());

    context.storage()->scan(home.path() + "/Mapa");
    ASSERT_TRUE(context.feed()->atividade());
    EXPECT_EQ(context.feed()->atividade()->titulo, "Medindo o disco");
    EXPECT_EQ(context.feed()->atividade()->valor, 0);
    EXPECT_TRUE(context.root()->trabalhando());
    // The measured items land on the root while others are still pending.
    context.storage()->root()->setSize(4096);
    EXPECT_EQ(context.feed()->atividade()->valor, 4096);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !island.calls.isEmpty() && island.calls.constLast().completion; }, 10000));
    EXPECT_EQ(island.calls.constFirst().title, "Medindo o disco");
    EXPECT_EQ(island.calls.constLast().title, "Análise pronta");
    EXPECT_FALSE(context.root()->trabalhando());
}
