#pragma once

#include "SelfChecks.h"

#include <QObject>
#include <QStringList>
#include <memory>

class AppContext;
class QQmlApplicationEngine;
class QQuickWindow;

// The application object: answers the launch arguments, then owns the
// application context and the one window whose content is the root view.
class EsfreloApp : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EsfreloApp)

public:
    // The whole process: the self-check the arguments ask for, printed to
    // standard output before any window or display is touched, or else the
    // application with its window. Answers the exit status.
    static int main(int &argc, char **argv, const SelfChecks::Table &checks = SelfChecks::installed());

    explicit EsfreloApp(const QStringList &arguments, QObject *parent = nullptr);
    ~EsfreloApp() override;

    // Creates the application context and opens the window; false
    // when the window could not be built.
    bool openWindow();
    QQuickWindow *window() const;

    // Made with the window.
    AppContext *context() const { return m_context.get(); }

    // Settles process-wide look: fonts, controls style, symbol images.
    static void prepareAppearance();

    // The island's click and "Abrir", the end of a permission guide and a
    // second start of the application: the main window comes forward.
    void raiseWindow();

private:
    // A start that opens no window says why in a small one of its own,
    // `heading` over `reason`, and ends with `status` once it is closed.
    static int tellNotOpened(const QString &heading, const QString &reason, int status);
    void prepareIsland();
    void preparePermissions();

    QStringList m_arguments;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};
