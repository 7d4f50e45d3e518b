// The window on a screen smaller than it wants (a small screen, or a large
// one scaled up): it opens inside the screen's available area, and the
// layout, which never goes below its own minimum, scrolls in it so that
// every control can be reached and used.
#include "Hover.h"
#include "PageWindow.h"
#include "Theme.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

namespace {

class SmallScreen : public PageWindow
{
protected:
    QQuickItem *viewport() const { return item("windowViewport"); }

    // Scrolls with the wheel, as a user would, until `target` shows whole
    // inside the window: over the target where it shows (the side panel
    // scrolls its own column), else over the page, which scrolls the
    // window's layout.
    ::testing::AssertionResult scrollTo(QQuickItem *target) const
    {
        QQuickWindow *w = app->window();
        const QRectF inside(QPointF(), w->size());
        const auto still = [&] {
            for (const char *name : {"windowViewport", "sidebarContent"})
                if (QQuickItem *f = item(name); f && f->property("moving").toBool())
                    return false;
            return true;
        };
        for (int turns = 0; turns < 40; ++turns) {
            const QRectF at = target->mapRectToScene(target->boundingRect());
            if (inside.contains(at))
                return ::testing::AssertionSuccess();
            const int vertical = at.bottom() > inside.bottom() ? -1 : at.top() < 0 ? 1 : 0;
            const int horizontal = at.right() > inside.right() ? -1 : at.left() < 0 ? 1 : 0;
            const QPoint over(int(std::clamp(at.center().x(), 2.0, inside.width() - 3)),
                              int(std::clamp(at.center().y(), 2.0, inside.height() - 3)));
            const QPoint page = inside.center().toPoint();
            for (const QPoint where : {over, page}) {
                if (vertical != 0)
                    turnWheel(w, where, vertical);
                if (horizontal != 0) {
                    // A wheel turned sideways, as a touchpad sends it.
                    static ulong stamp = 1'000'000'000;
                    QWheelEvent turn(where, w->mapToGlobal(where), QPoint(), QPoint(horizontal * 120, 0),
                                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    turn.setTimestamp(stamp += 100);
                    QGuiApplication::sendEvent(w, &turn);
                }
                waitUntil(still);
            }
        }
        return ::testing::AssertionFailure() << target->objectName().toStdString() << " never came into the window";
    }
};

} // namespace

TEST_F(SmallScreen, TheWindowOpensInsideTheScreenAndEveryControlCanBeReached)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(available.width() < WindowPlacement::layoutMinimum.width()
                || available.height() < WindowPlacement::layoutMinimum.height())
        << "a screen smaller than the layout: " << available.width() << "x" << available.height();
    open("largeFiles");
    QQuickWindow *w = app->window();
    EXPECT_TRUE(available.contains(w->geometry())) << "the window opens inside the screen";
    EXPECT_LE(w->minimumWidth(), available.width());
    EXPECT_LE(w->minimumHeight(), available.height());
    ASSERT_NE(viewport(), nullptr);
    EXPECT_GE(viewport()->property("contentWidth").toReal(), WindowPlacement::layoutMinimum.width());
    EXPECT_GE(viewport()->property("contentHeight").toReal(), WindowPlacement::layoutMinimum.height());

    // The theme button at the top right, the size pills, and the disk card
    // at the foot of the side panel: each comes into the window and answers.
    QQuickItem *theme = visibleItem("themeButton");
    ASSERT_NE(theme, nullptr);
    ASSERT_TRUE(scrollTo(theme));
    const bool dark = Theme::shared().escuro();
    click(theme);
    EXPECT_NE(Theme::shared().escuro(), dark);
    for (const char *name : {"sizePills", "disk"}) {
        QQuickItem *control = visibleItem(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(scrollTo(control));
    }
}
