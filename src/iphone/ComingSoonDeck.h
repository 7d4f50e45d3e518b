#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One fake photo of the coming-soon page's demo deck.
struct FotoFalsa {
    QString simbolo;
    QString rotulo;
    quint32 cores[2];
    bool apaga;
    qint64 tamanho;
};

// The card sent off last and the side it went to.
struct FlyingCard {
    int indice;
    bool paraDireita;
    bool operator==(const FlyingCard &) const = default;
};

// Where a card of the endless deck sits: scale about its centre, offset,
// rotation in degrees, opacity and stacking order.
struct CardPose {
    double scale;
    double dx;
    double dy;
    double rotation;
    double opacity;
    int z;
    bool operator==(const CardPose &) const = default;
};

// The demo deck of the coming-soon page: which card is on top, which one
// just left, and the bytes "freed" by the cards it deleted. Pure view state;
// the page's timers call jogar().
class ComingSoonDeck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ComingSoonDeck)

    Q_PROPERTY(int topo READ topo NOTIFY changed)
    Q_PROPERTY(double liberado READ liberadoValue NOTIFY changed)
    Q_PROPERTY(bool xmarkLit READ xmarkLit NOTIFY changed)
    Q_PROPERTY(bool heartLit READ heartLit NOTIFY changed)

public:
    explicit ComingSoonDeck(QObject *parent = nullptr) : QObject(parent) {}

    // The seven cards, in deck order; deck index i shows entry i mod 7.
    static const QList<FotoFalsa> &fotos();
    static const FotoFalsa &photo(int index);

    static CardPose pose(int index, int topo, std::optional<FlyingCard> voando);
    // The lit flag of the round button of one side.
    static bool lit(bool paraDireita, int topo, std::optional<FlyingCard> voando);

    int topo() const { return m_topo; }
    qint64 liberado() const { return m_liberado; }
    double liberadoValue() const { return double(m_liberado); }
    std::optional<FlyingCard> voando() const { return m_voando; }
    bool xmarkLit() const { return lit(false, m_topo, m_voando); }
    bool heartLit() const { return lit(true, m_topo, m_voando); }

    // One demo swipe of the card on top.
    Q_INVOKABLE void jogar();

    // For the card view: the photo of deck index i (simbolo, rotulo, the two
    // colours, apaga, tamanho), its pose and whether its stamp reads "FICA".
    Q_INVOKABLE QVariantMap card(int index) const;

signals:
    void changed();

private:
    int m_topo = 0;
    std::optional<FlyingCard> m_voando;
    qint64 m_liberado = 0;
};
