#pragma once

#include "EsfreloApp.h"
#include "FindItem.h"
#include "GioHome.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// A page in the real window over a test home whose Trash is where moved
// items land; the test drives it through its items' object names. The
// window goes before the home it reads.
class PageWindow : public ::testing::Test
{
protected:
    PageWindow() { GioHome::follow(home); }
    ~PageWindow() override { app.reset(); }

    void open(const char *module)
    {
        EsfreloApp::prepareAppearance();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo", "--abrir", module});
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
    }

    QQuickItem *item(const QString &name) const { return findItem(app->window()->contentItem(), name); }

    // The named item once it exists and is visible, for what animates in.
    QQuickItem *visibleItem(const QString &name) const
    {
        QQuickItem *found = nullptr;
        const bool seen = waitUntil([&] {
            found = item(name);
            return found && found->isVisible();
        });
        return seen ? found : nullptr;
    }

    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }

    // The confirmation card has come fully in: its popup animates opacity and scale.
    bool cardIn() const
    {
        for (QQuickItem *i = item("confirmAction"); i; i = i->parentItem())
            if (i->inherits("QQuickPopupItem"))
                return i->isVisible() && i->opacity() == 1 && i->scale() == 1;
        return false;
    }

    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) const
    {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), button, {}, centre.toPoint());
    }

    // Clicks the named item once it is visible, enabled and has stayed put
    // inside the window for two frames: bars spring in from below the window
    // and cards enter.
    void clickAtRest(const QString &name) const
    {
        QQuickWindow *window = app->window();
        std::atomic<int> frames = 0;
        const QMetaObject::Connection counting = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
        QPointF last;
        int since = -1;
        const bool settled = waitUntil([&] {
            QQuickItem *target = item(name);
            const QPointF now = target ? target->mapToScene(QPointF(target->width() / 2, target->height() / 2)) : QPointF();
            if (!target || !target->isVisible() || !target->isEnabled()
                || !QRectF(QPointF(), window->size()).contains(now)) {
                since = -1;
            } else if (since < 0 || now != last) {
                last = now;
                since = frames;
            } else if (frames > since + 1) {
                return true;
            }
            window->update();
            return false;
        });
        QObject::disconnect(counting);
        ASSERT_TRUE(settled) << name.toStdString();
        click(item(name));
    }

    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};
