#include "Fonts.h"
#include "FindItem.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "Theme.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>


// Renders the component gallery, light and dark, for looking at.
TEST(Gallery, Screenshots)
{
    const QString pasta = qEnvironmentVariable("CAPTURAS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "CAPTURAS not set";
    QDir().mkpath(pasta);
    TempHome home;
    Fonts::registerAll();
    QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
    for (bool escuro : {false, true}) {
        Theme::shared().setEscuro(escuro);
        for (int pagina = 0; pagina < 3; ++pagina) {
            QQmlApplicationEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
            engine.load(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
            ASSERT_FALSE(engine.rootObjects().isEmpty());
            auto *janela = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
            janela->setProperty("pageIndex", pagina);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(janela));
            const QString tema = escuro ? QStringLiteral("escuro") : QStringLiteral("claro");
            if (pagina == 2) {
                // The result panel mid-burst, then everything settled, with
                // the pointer's light and a ripple on the right-hand hills.
                const auto bursting = [&] {
                    QQuickItem *burst = findItem(janela->contentItem(), QStringLiteral("burst"));
                    return burst && burst->property("bursting").toBool();
                };
                ASSERT_TRUE(waitUntil(bursting));
                ASSERT_TRUE(waitForFrames(janela, 8));
                EXPECT_TRUE(janela->grabWindow().save(QStringLiteral("%1/galeria-estouro-%2.png").arg(pasta, tema)));
                QQuickItem *morros = findItem(janela->contentItem(), QStringLiteral("right"));
                ASSERT_TRUE(morros);
                const QPoint ponto = morros->mapToScene(QPointF(morros->width() * 0.7, morros->height() * 0.6)).toPoint();
                QTest::mouseMove(janela, ponto - QPoint(40, 0));
                QTest::mouseMove(janela, ponto);
                QTest::mouseClick(janela, Qt::LeftButton, {}, ponto);
            }
            // Entrances done: a second of frames at the least.
            ASSERT_TRUE(waitForFrames(janela, 60));
            EXPECT_TRUE(janela->grabWindow().save(QStringLiteral("%1/galeria-%2-%3.png").arg(pasta).arg(pagina).arg(tema)));
        }
    }
    Theme::shared().setEscuro(false);
}
