#pragma once

#include "Spring.h"

#include <algorithm>

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The six springs every animated change uses. Each is offered to QML as an
// easing curve that follows the spring's closed-form motion exactly, with the
// duration it takes to settle:
//   NumberAnimation { duration: Motion.springMs; easing: Motion.spring }
// (islandMs, buttonMs and screenMs go with ilha, botao and tela.)
// Interruptible motion (a value that is retargeted mid-flight and must keep
// its velocity) uses SpringFollower instead.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QEasingCurve spring READ spring CONSTANT)
    Q_PROPERTY(QEasingCurve quick READ quick CONSTANT)
    Q_PROPERTY(QEasingCurve ilha READ ilha CONSTANT)
    Q_PROPERTY(QEasingCurve pop READ pop CONSTANT)
    Q_PROPERTY(QEasingCurve botao READ botao CONSTANT)
    Q_PROPERTY(QEasingCurve tela READ tela CONSTANT)
    Q_PROPERTY(int springMs READ springMs CONSTANT)
    Q_PROPERTY(int quickMs READ quickMs CONSTANT)
    Q_PROPERTY(int islandMs READ islandMs CONSTANT)
    Q_PROPERTY(int popMs READ popMs CONSTANT)
    Q_PROPERTY(int buttonMs READ buttonMs CONSTANT)
    Q_PROPERTY(int screenMs READ screenMs CONSTANT)
    Q_PROPERTY(bool reduced READ reduced CONSTANT)

public:
    enum Curve { Spring, Quick, Island, Pop, Button, Screen };
    Q_ENUM(Curve)

    static ::Spring parameters(Curve p);
    static QEasingCurve curve(Curve p);
    static int durationMs(Curve p);

    static QEasingCurve spring() { return curve(Spring); }
    static QEasingCurve quick() { return curve(Quick); }
    static QEasingCurve ilha() { return curve(Island); }
    static QEasingCurve pop() { return curve(Pop); }
    static QEasingCurve botao() { return curve(Button); }
    static QEasingCurve tela() { return curve(Screen); }
    static int springMs() { return durationMs(Spring); }
    static int quickMs() { return durationMs(Quick); }
    static int islandMs() { return durationMs(Island); }
    static int popMs() { return durationMs(Pop); }
    static int buttonMs() { return durationMs(Button); }
    static int screenMs() { return durationMs(Screen); }

    // Any spring as an exact easing curve, and the time it takes to settle:
    //   NumberAnimation { duration: Motion.springDurationMs(0.35, 1.0); easing: Motion.springCurve(0.35, 1.0) }
    // A process holds at most 64 distinct springs this way; past that the
    // curve falls back to the closest one already made.
    Q_INVOKABLE static QEasingCurve springCurve(qreal response, qreal damping);
    Q_INVOKABLE static int springDurationMs(qreal response, qreal damping);

    // The desktop's reduce-motion wish, read once per process.
    static bool reduced();

    // The staggered entrance: presence of the morro exit and the delay of
    // item `index`.
    Q_INVOKABLE static qreal exitOpacity(qreal p);
    Q_INVOKABLE static qreal morroSaida(qreal p);
    // A row on its way out reads index -1.
    Q_INVOKABLE static int appearDelayMs(int index) { return std::max(index, 0) * 45; }
};
