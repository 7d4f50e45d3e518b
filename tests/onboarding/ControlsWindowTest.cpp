// The onboarding's own buttons under a real pointer: how far each grows or
// shrinks, its colours, and which spring carries each change.
#include "FindItem.h"
#include "OnboardingColors.h"
#include "WaitUntil.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Each test gets a fresh engine and a real window holding one button of each kind, built from
// inline QML. SetUp gets through only once the window is exposed, so pointer events have a target.
// `window` is declared after `engine` and is therefore destroyed first: its items must not outlive
// the engine that runs their bindings.
class Controls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Varrelo.Onboarding
            Window {
                width: 600; height: 300; visible: true; color: "black"
                Row {
                    x: 100; y: 100
                    spacing: 40
                    Principal { objectName: "main"; text: "Escanear meu Mac" }
                    Fantasma { objectName: "ghost"; text: "Sair"; keyCap: "esc" }
                }
            })", QUrl());
        // If the QML fails to load, create() gives null and the next assertion prints the
        // component's errors. The window is owned here, so it stays when the local component goes
        // out of scope.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_TRUE(window) << qPrintable(component.errorString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // (20, 20) lies outside the row, which starts at (100, 100). A pointer resting on a button
        // would start its hover before the first check.
        QTest::mouseMove(window.get(), away);
    }
    QQuickItem *item(const char *name, QQuickItem *from = nullptr) const
    {
        return findItem(from ? from : window->contentItem(), QString::fromLatin1(name));
    }
    static QPoint centreOf(QQuickItem *i) { return i->mapToScene({i->width() / 2, i->height() / 2}).toPoint(); }
    // At rest exactly on `scale`: a spring on its way only passes through it.
    static bool restsAt(QQuickItem *i, qreal scale) { return qFuzzyCompare(i->scale(), scale); }
    // On a channel from 0 to 1, 0.01 is about two and a half steps of 8-bit colour: room for
    // rounding, while alpha 0.5 and 0.95 stay clearly apart.
    static bool sameColour(const QColor &a, const QColor &b)
    {
        return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01 &&
               std::abs(a.blueF() - b.blueF()) < 0.01 && std::abs(a.alphaF() - b.alphaF()) < 0.01;
    }

    const QPoint away{20, 20};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// The largest scale `button` reaches while it is watched.
class Peak
{
public:
    explicit Peak(QQuickItem *button) : m_button(button)
    {
        // The lambda holds `this` and the connection has no context object to end it, so the
        // destructor must break it; otherwise a later scale change would write to a dead Peak.
        m_connection = QObject::connect(button, &QQuickItem::scaleChanged, [this] { m_peak = std::max(m_peak, m_button->scale()); });
    }
    ~Peak() { QObject::disconnect(m_connection); }
    qreal value() const { return m_peak; }

private:
    QQuickItem *m_button;
    // Stays 0 until the first change: the scale at construction is not recorded.
    qreal m_peak = 0;
    QMetaObject::Connection m_connection;
};

} // namespace

TEST_F(Controls, PrincipalGrowsUnderThePointerAndShrinksWhilePressed)
{
    QQuickItem *button = item("main");
    const QPoint centre = centreOf(button);
    EXPECT_EQ(button->scale(), 1);
    EXPECT_NEAR(item("shadow", button)->property("blur").toReal(), 12, 1e-6);
    {
        // The hover's spring (0.3 s, damping 0.6) overshoots a little.
        Peak peak(button);
        QTest::mouseMove(window.get(), centre);
        EXPECT_TRUE(waitUntil([&] { return restsAt(button, 1.03); }));
        // The step is 0.03, and a spring with damping 0.6 passes its target by about 9.5% of the
        // step, so the peak comes near 1.0328. The bound of 1.031 lies between that and the
        // resting 1.03.
        EXPECT_GT(peak.value(), 1.031);
    }
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(item("shadow", button)->property("blur").toReal(), 22); }));

    QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(waitUntil([&] { return restsAt(button, 0.96); }));
    {
        // Released under the pointer it goes back to the hovered size on the
        // press's critically damped spring, without passing it.
        Peak peak(button);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
        EXPECT_TRUE(waitUntil([&] { return restsAt(button, 1.03); }));
        // Only floating-point error is allowed for. The climb from 0.96 is 0.07, so the hover's
        // spring would reach about 1.037 and fail here.
        EXPECT_LE(peak.value(), 1.03 + 1e-9);
    }

    QTest::mouseMove(window.get(), away);
    EXPECT_TRUE(waitUntil([&] { return restsAt(button, 1); }));
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(item("shadow", button)->property("blur").toReal(), 12); }));
}

TEST_F(Controls, PrincipalTurnsOrangeWhenHighlighted)
{
    QQuickItem *button = item("main");
    QQuickItem *capsule = item("capsule", button);
    EXPECT_TRUE(sameColour(capsule->property("color").value<QColor>(), OnboardingColors::creme()));
    button->setProperty("destaque", true);
    // All three conditions sit in one predicate, so they must hold in the same poll; a fill that
    // settled while the shadow was still cream would not pass.
    EXPECT_TRUE(waitUntil([&] {
        // Fill and shadow together: orange light at 0.55.
        QQuickItem *shadow = item("shadow", button);
        return sameColour(capsule->property("color").value<QColor>(), OnboardingColors::laranjaOnb()) &&
               std::abs(shadow->property("strength").toReal() - 0.55) < 1e-6 &&
               sameColour(shadow->property("color").value<QColor>(), OnboardingColors::laranjaOnb());
    }));
}

TEST_F(Controls, FantasmaShowsItsPillOnlyUnderThePointer)
{
    QQuickItem *button = item("ghost");
    QQuickItem *label = item("label", button);
    QQuickItem *pill = item("pill", button);
    const QColor cream = OnboardingColors::creme();
    const auto creamAt = [&](qreal a) { return QColor::fromRgbF(cream.redF(), cream.greenF(), cream.blueF(), a); };
    EXPECT_TRUE(sameColour(label->property("color").value<QColor>(), creamAt(0.5)));
    // Only alpha is compared, since a fully transparent pill looks the same whatever its other
    // channels hold.
    EXPECT_EQ(pill->property("color").value<QColor>().alphaF(), 0);

    const QPoint centre = centreOf(button);
    QTest::mouseMove(window.get(), centre);
    EXPECT_TRUE(waitUntil([&] {
        return sameColour(label->property("color").value<QColor>(), creamAt(0.95)) &&
               sameColour(pill->property("color").value<QColor>(), QColor::fromRgbF(1, 1, 1, 0.06));
    }));
    // The key cap brightens with the text.
    EXPECT_TRUE(sameColour(item("keyCap", button)->property("color").value<QColor>(), creamAt(0.95)));
    // Unlike the other button, this one keeps its size under the pointer; only a press changes it,
    // so the release below returns to 1 and not to a hovered size.
    EXPECT_EQ(button->scale(), 1);

    QTest::mousePress(window.get(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(waitUntil([&] { return restsAt(button, 0.95); }));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(waitUntil([&] { return restsAt(button, 1); }));

    QTest::mouseMove(window.get(), away);
    EXPECT_TRUE(waitUntil([&] {
        return sameColour(label->property("color").value<QColor>(), creamAt(0.5)) &&
               pill->property("color").value<QColor>().alphaF() == 0;
    }));
}
