#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The onboarding's own colours: it draws on its dark full-screen window with
// a kit of its own, not the application's theme.
class OnboardingColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor creme READ creme CONSTANT)
    Q_PROPERTY(QColor laranjaOnb READ laranjaOnb CONSTANT)
    // Text on a light fill.
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    // The mock switch when on.
    Q_PROPERTY(QColor green READ green CONSTANT)

public:
    static QColor creme() { return QColor::fromRgbF(1.0f, 0.95f, 0.89f); }
    static QColor laranjaOnb() { return QColor::fromRgbF(1.0f, 0.31f, 0.0f); }
    static QColor ink() { return QColor::fromRgbF(0.08f, 0.06f, 0.05f); }
    static QColor green() { return QColor::fromRgbF(0.2f, 0.78f, 0.35f); }
};
