#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The mascot's drawn pixel faces and the voxel props of its meal, as data:
// the scene builds one merged mesh per drawing and colour from them.
class MascotDrawings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Each: {name, lines (the eye on the viewer's left), rightLines, color}.
    Q_PROPERTY(QVariantList olhos READ eyesForQml CONSTANT)
    // Each: {name, lines}; "#" is the mouth's dark, "~" the tongue.
    Q_PROPERTY(QVariantList bocas READ mouthsForQml CONSTANT)
    Q_PROPERTY(QColor eyeWhite READ whiteColor CONSTANT)
    Q_PROPERTY(QColor mouthDark READ darkColor CONSTANT)
    Q_PROPERTY(QColor tongue READ tongueColor CONSTANT)

public:
    struct Eye {
        QString name;
        QStringList lines;
        QColor color;
        bool mirror; // the other eye reads each row backwards
    };
    struct Mouth {
        QString name;
        QStringList lines;
    };
    struct Voxel {
        int x, y, z;
        QColor color;
    };
    struct Prop {
        std::vector<Voxel> voxels;
        double metal;
        double aspereza;
    };

    static const QColor eyeWhite;  // eye white
    static const QColor pink;     // hearts
    static const QColor mouthDark;
    static const QColor tongue;

    static const std::vector<Eye> &olhos();
    static const std::vector<Mouth> &bocas();
    // "lixeira" (the can's body), "tampa" (its lid), "papel", "latinha", "saco".
    static const Prop &objeto(const QString &name);

    // The distinct colours of a prop, in the order its voxels first use them.
    Q_INVOKABLE static QVariantList colors(const QString &name);
    Q_INVOKABLE static double metal(const QString &name) { return objeto(name).metal; }
    Q_INVOKABLE static double aspereza(const QString &name) { return objeto(name).aspereza; }

private:
    static QColor whiteColor() { return eyeWhite; }
    static QColor darkColor() { return mouthDark; }
    static QColor tongueColor() { return tongue; }
    static QVariantList eyesForQml();
    static QVariantList mouthsForQml();
};
