#pragma once

#include "AppContext.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "MonitorModel.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

// The monitor page in the real window, reading this machine.
class MonitorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EsfreloApp::prepareAppearance();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo", "--abrir", "monitor"});
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        ASSERT_TRUE(waitUntil([&] { return model()->loaded(); }, std::chrono::seconds(20)));
    }
    void TearDown() override { app.reset(); }

    MonitorModel *model() const { return app->context()->monitor(); }
    QQuickItem *item(const QString &name) const { return findItem(app->window()->contentItem(), name); }
    QQuickItem *page() const { return item("monitorView"); }

    // The first shown item of that name (both dialogs have the same buttons).
    static QQuickItem *shown(QQuickItem *from, const QString &name)
    {
        if (!from->isVisible())
            return nullptr;
        if (from->objectName() == name && from->opacity() > 0)
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = shown(child, name))
                return found;
        return nullptr;
    }

    QQuickItem *visibleItem(const QString &name) const
    {
        QQuickItem *found = nullptr;
        const bool seen = waitUntil([&] { return (found = shown(app->window()->contentItem(), name)) != nullptr; });
        return seen ? found : nullptr;
    }

    void click(QQuickItem *target) const
    {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

// Calls `look` on this thread after each frame the window shows, while it
// lives: what a frame showed, all its layout done, even when a loaded machine
// draws few frames for an animation.
class EachFrame
{
public:
    EachFrame(QQuickWindow *window, std::function<void()> look)
        : m_connection(QObject::connect(window, &QQuickWindow::frameSwapped, window, std::move(look), Qt::QueuedConnection))
    {
    }
    ~EachFrame() { QObject::disconnect(m_connection); }
    EachFrame(const EachFrame &) = delete;
    EachFrame &operator=(const EachFrame &) = delete;

private:
    QMetaObject::Connection m_connection;
};

// A model fed by hand: the panel's list holds exactly the groups given.
inline std::unique_ptr<MonitorModel> handFedModel()
{
    MonitorModel::Services s;
    s.pass = [](const MonitorModel::Plan &) { return MonitorModel::Pass{}; };
    s.loadHistory = [] { return QList<PontoMinuto>{}; };
    s.readPoint = []() -> std::optional<PontoMinuto> { return std::nullopt; };
    s.saveHistory = [](const QList<PontoMinuto> &) { return true; };
    s.appActive = [] { return true; };
    s.cores = [] { return 1; };
    s.arguments = [] { return QStringList{}; };
    return std::make_unique<MonitorModel>(s);
}

// A pass whose groups, named a, b…, use that much CPU, in that order.
inline MonitorModel::Pass cpuPass(const QList<std::pair<QString, double>> &groups)
{
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = 1000;
    qint32 pid = 100;
    for (const auto &[id, cpu] : groups) {
        ProcInfo p;
        p.pid = ++pid;
        p.path = QStringLiteral("/bin/") + id;
        p.cpu = cpu;
        p.uid = getuid();
        pass.groups.append(AppGroup{QStringLiteral("proc:") + id, id, std::nullopt, {p}});
    }
    return pass;
}

inline MonitorModel::Pass cpuPass(double a, double b) { return cpuPass({{"a", a}, {"b", b}}); }

// A view of the monitor module made over a hand-fed model, shown above the page.
inline std::unique_ptr<QObject> makeView(QQuickWindow *window, const QByteArray &qml, MonitorModel *fed,
                                  QVariantMap properties = {})
{
    QQmlComponent component(qmlEngine(window->contentItem()));
    component.setData("import QtQuick\nimport Varrelo.Monitor\n" + qml, QUrl("qrc:/MonitorWindowTest.qml"));
    if (fed)
        properties.insert("model", QVariant::fromValue(fed));
    std::unique_ptr<QObject> made(component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    if (made)
        qobject_cast<QQuickItem *>(made.get())->setParentItem(window->contentItem());
    return made;
}
