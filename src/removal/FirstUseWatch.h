#pragma once

#include "Clock.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The first-use screen's state that time moves: whether Full Disk Access
// is granted, checked again one interval after the screen is shown and
// after every change of the application's activity (1.5 s while active,
// 4 s otherwise), and the mock switch flipping every 1.4 s while the
// application is active and motion is not reduced. Nothing runs before
// start() or after the object is gone.
class FirstUseWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(FirstUseWatch)

    // Starts as the probe answers when the object is made.
    Q_PROPERTY(bool liberado READ liberado NOTIFY liberadoChanged)
    Q_PROPERTY(bool chave READ chave NOTIFY chaveChanged)
    // Starts as the application's state when the object is made; follows it.
    Q_PROPERTY(bool ativo READ ativo WRITE setAtivo NOTIFY ativoChanged)
    Q_PROPERTY(bool reduce READ reduce WRITE setReduce NOTIFY reduceChanged)
    // Our own program, whose icon the mock settings row shows.
    Q_PROPERTY(QUrl ownProgram READ ownProgram CONSTANT)

public:
    static constexpr int activeIntervalMs = 1500;
    static constexpr int inactiveIntervalMs = 4000;
    static constexpr int switchIntervalMs = 1400;

    explicit FirstUseWatch(QObject *parent = nullptr);

    bool liberado() const { return m_liberado; }
    bool chave() const { return m_chave; }
    bool ativo() const { return m_ativo; }
    void setAtivo(bool ativo);
    bool reduce() const { return m_reduce; }
    void setReduce(bool reduce);

    static QUrl ownProgram();

    // The screen came on: both loops start.
    Q_INVOKABLE void start();

signals:
    void liberadoChanged();
    void chaveChanged();
    void ativoChanged();
    void reduceChanged();

private:
    void restart();
    void check();
    void flip();

    bool m_liberado;
    bool m_chave = false;
    bool m_ativo;
    bool m_reduce;
    bool m_started = false;
    DelayedStep m_check{this};
    DelayedStep m_switch{this};
};
