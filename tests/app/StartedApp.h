#pragma once

#include "WaitUntil.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

// The application itself, started as its own process over a test home with
// a runtime folder of its own; stopped when it goes out of scope.
class StartedApp
{
public:
    using Adjust = std::function<void(QProcessEnvironment &)>;

    // `adjust` has the last word on the environment.
    explicit StartedApp(const QString &home, const Adjust &adjust = {},
                        const QStringList &arguments = {"--abrir", "cleanup"})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_STATE_HOME", home + "/.local/state");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop=true");
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        if (adjust)
            adjust(env);
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::SeparateChannels);
        m_app.start(VARRELO_BINARY, arguments);
    }
    ~StartedApp()
    {
        m_app.kill();
        m_app.waitForFinished(10000);
    }
    StartedApp(const StartedApp &) = delete;
    StartedApp &operator=(const StartedApp &) = delete;

    // Whether the window drew a frame with the application still running.
    ::testing::AssertionResult drew()
    {
        const auto drawn = [this] { return log().contains("frame rendered") || m_app.state() == QProcess::NotRunning; };
        if (!waitUntil(drawn, std::chrono::seconds(120)))
            return ::testing::AssertionFailure() << "no frame drawn in time";
        if (m_app.state() == QProcess::NotRunning)
            return ::testing::AssertionFailure() << "the application ended: " << log().right(2000).constData();
        return ::testing::AssertionSuccess();
    }

    // Its exit status once it ended by itself; nullopt when it still runs
    // after the wait, or crashed.
    std::optional<int> exitCode()
    {
        if (!waitUntil([this] { return m_app.state() == QProcess::NotRunning; }, std::chrono::seconds(120)))
            return std::nullopt;
        if (m_app.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_app.exitCode();
    }

    bool running() const { return m_app.state() != QProcess::NotRunning; }

    // What it wrote on its error output so far.
    QByteArray log()
    {
        m_log += m_app.readAllStandardError();
        return m_log;
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_app;
    QByteArray m_log;
};
