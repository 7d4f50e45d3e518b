#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The names of the mascot's two notifications.
namespace Varrelo {
inline const QString comerNome = QStringLiteral("varrelo.comer");
inline const QString tristeNome = QStringLiteral("varrelo.triste");
} // namespace Varrelo

// The process-wide board the mascot notifications go through: whoever
// posts a name reaches every mascot on screen. Posting from C++ is
// `MascotBus::postar(Varrelo::comerNome)`; from QML `MascotBus.comer()`.
// Any thread may post; mascots hear it on the main thread.
class MascotBus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(MascotBus)

public:
    static MascotBus &shared();
    static MascotBus *create(QQmlEngine *, QJSEngine *);

    static void postar(const QString &nome);
    Q_INVOKABLE void comer() { postar(Varrelo::comerNome); }
    Q_INVOKABLE void triste() { postar(Varrelo::tristeNome); }

signals:
    void postado(const QString &nome);

private:
    MascotBus() = default;
};
