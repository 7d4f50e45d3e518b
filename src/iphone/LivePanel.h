#pragma once

#include "Sinais.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the live panel shows of one device's signals, as plain blocks.
namespace LivePanel {

enum class Colour { laranja, verde, vermelho, amarelo, secondary };

// The drawing under a block's value.
enum class Extra { none, cpuSparkline, memorySparkline, bar };

struct Block {
    QString titulo;
    QString simbolo;
    Colour cor = Colour::laranja;
    QString valor{};
    double tamanho = 26;
    // The value is a number that rolls when it changes.
    bool numeric = false;
    QString linha{}; // the small line, "" for none
    Colour lineColor = Colour::secondary;
    Extra extra = Extra::none;
    double fracao = 0;
    bool operator==(const Block &) const = default;
};

QList<Block> blocksFor(const Sinais &s);

// Colour of the temperature block.
Colour corTermica(const Sinais &s);

// "5h 12min" below a day, "3d 4h" from a day on.
QString tempo(double seconds);

// The sparkline's points in a W × H box: the last 40 values, none for fewer
// than 2.
QList<QPointF> faisca(const QList<double> &valores, double width, double height);

} // namespace LivePanel

// The panel's texts for QML: LivePanelText.blocks(ponte.outro).
class LivePanelText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Each block as {titulo, simbolo, cor, valor, tamanho, numeric, linha,
    // lineColor, extra, fracao}; colours and extras by their names.
    Q_INVOKABLE static QVariantList blocks(const QVariantMap &sinais);
    Q_INVOKABLE static QVariantList faisca(const QVariantList &valores, double width, double height);
};
