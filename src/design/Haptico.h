#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Haptic feedback for the views: the alignment tick and the level change.
class Haptico : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static void alinhamento();
    Q_INVOKABLE static void mudancaDeNivel();
    // How many patterns were performed so far (read by view tests).
    Q_INVOKABLE static int contagem();
};
