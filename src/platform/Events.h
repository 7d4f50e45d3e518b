#pragma once

#include <QObject>
#include <QString>

// The process-wide hub for the mascot's two notifications: any engine or
// view posts a name, and every listener (the mascots on screen) hears it on
// the main thread. Lives below every subsystem so that posting an event
// never pulls in the 3D scene. Any thread may post.
class Events : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Events)

public:
    // The notification names, exactly as the mascot expects them.
    static inline const QString eat = QStringLiteral("varrelo.comer");
    static inline const QString sad = QStringLiteral("varrelo.triste");

    static Events &shared();
    static void post(const QString &name);

signals:
    void posted(const QString &name);

private:
    Events() = default;
};
