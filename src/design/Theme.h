#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The colour tokens. Each holds a light and a dark sRGB value; which one is
// drawn follows `escuro`, the user's choice kept under "tema.escuro" (never
// the system's appearance).
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Theme)

    Q_PROPERTY(bool escuro READ escuro WRITE setEscuro NOTIFY escuroChanged)
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor fundo READ fundo NOTIFY escuroChanged)
    Q_PROPERTY(QColor painel READ painel NOTIFY escuroChanged)
    Q_PROPERTY(QColor superficie READ superficie NOTIFY escuroChanged)
    Q_PROPERTY(QColor linha READ linha NOTIFY escuroChanged)
    Q_PROPERTY(QColor tinta READ tinta NOTIFY escuroChanged)
    Q_PROPERTY(QColor suave READ suave NOTIFY escuroChanged)
    Q_PROPERTY(QColor tintaFundo READ tintaFundo NOTIFY escuroChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY escuroChanged)
    Q_PROPERTY(QColor marcaTexto READ marcaTexto NOTIFY escuroChanged)
    Q_PROPERTY(QColor botao READ botao NOTIFY escuroChanged)
    Q_PROPERTY(QColor botaoBorda READ botaoBorda NOTIFY escuroChanged)
    Q_PROPERTY(QColor ok READ ok NOTIFY escuroChanged)
    Q_PROPERTY(QColor aviso READ aviso NOTIFY escuroChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY escuroChanged)
    // Gradients as lists of {position, color}, with their unit start and end points.
    Q_PROPERTY(QVariantList lateral READ lateral NOTIFY escuroChanged)
    Q_PROPERTY(QVariantList lateralChip READ lateralChip NOTIFY escuroChanged)
    Q_PROPERTY(QPointF lateralFrom READ lateralFrom CONSTANT)
    Q_PROPERTY(QPointF lateralTo READ lateralTo CONSTANT)
    Q_PROPERTY(QPointF lateralChipFrom READ lateralChipFrom CONSTANT)
    Q_PROPERTY(QPointF lateralChipTo READ lateralChipTo CONSTANT)
    // Seven {fundo, texto} pairs picked by an item's index.
    Q_PROPERTY(QVariantList pares READ pares NOTIFY escuroChanged)

public:
    struct Token {
        QRgb light;
        QRgb dark;
    };
    struct Stop {
        qreal position;
        Token color;
    };

    static Theme &shared();
    static Theme *create(QQmlEngine *, QJSEngine *);

    bool escuro() const { return m_escuro; }
    // Records the choice under "tema.escuro" and redraws every token.
    void setEscuro(bool escuro);

    QColor resolve(Token t) const { return QColor::fromRgb(m_escuro ? t.dark : t.light); }

    static QColor bg() { return Qt::transparent; }
    QColor fundo() const;
    QColor painel() const;
    QColor superficie() const;
    QColor linha() const;
    QColor tinta() const;
    QColor suave() const;
    QColor tintaFundo() const;
    QColor accent() const;
    QColor marcaTexto() const;
    QColor botao() const;
    QColor botaoBorda() const;
    QColor ok() const;
    QColor aviso() const;
    QColor danger() const;
    QVariantList lateral() const;
    QVariantList lateralChip() const;
    static QPointF lateralFrom() { return {0.42, 0}; }
    static QPointF lateralTo() { return {0.58, 1}; }
    static QPointF lateralChipFrom() { return {0, 0}; }
    static QPointF lateralChipTo() { return {1, 1}; }
    QVariantList pares() const;
    // `color` at opacity `alpha`.
    Q_INVOKABLE static QColor withAlpha(const QColor &color, qreal alpha);
    // The colour `t` of the way from `a` to `b`, alpha included.
    Q_INVOKABLE static QColor mix(const QColor &a, const QColor &b, qreal t);
    // Pair `index` (wrapped into 0...6) as {fundo, texto}.
    Q_INVOKABLE QVariantMap par(int index) const;

signals:
    void escuroChanged();

private:
    Theme();
    QVariantList gradient(const QList<Stop> &stops) const;

    bool m_escuro;
};
