#pragma once

#include "Atividade.h"

#include <QObject>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <variant>

// The island's state as its view reads it. Every setter notifies only when
// the value really changes.
class IlhaModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("O modelo da ilha pertence ao controlador da ilha.")
    Q_DISABLE_COPY_MOVE(IlhaModel)

    // Whether there is anything to show, and whether it is a completion.
    Q_PROPERTY(bool hasState READ hasState NOTIFY estadoChanged)
    Q_PROPERTY(bool pronto READ pronto NOTIFY estadoChanged)
    // The running work's title or the completion's; "" without a state.
    Q_PROPERTY(QString titulo READ titulo NOTIFY estadoChanged)
    // Bytes of the running work or of the completion; undefined when absent.
    Q_PROPERTY(QVariant valor READ valueForQml NOTIFY estadoChanged)
    // What a completion says under its bytes or in place of "Tudo certo"
    // ("3 itens ficaram", "8 serviços quebrados"); "" otherwise.
    Q_PROPERTY(QString aviso READ aviso NOTIFY estadoChanged)
    // The completed work did not do all it set out to: a warning sign in
    // place of the check, and no confetti.
    Q_PROPERTY(bool aquem READ aquem NOTIFY estadoChanged)
    // Fraction done of the running work; undefined when absent.
    Q_PROPERTY(QVariant progresso READ progressForQml NOTIFY estadoChanged)
    Q_PROPERTY(bool visivel READ visivel NOTIFY visivelChanged)
    Q_PROPERTY(bool expandida READ expandida NOTIFY expandidaChanged)
    Q_PROPERTY(QSizeF notch READ notch NOTIFY notchChanged)
    // The island's outline: the notch itself, the bar or the card.
    Q_PROPERTY(QSizeF tamanho READ tamanho NOTIFY tamanhoChanged)
    // Height the card's texts need beyond its own, set by the view: the card
    // grows by it, so its lines stay clear of the dotted foot.
    Q_PROPERTY(qreal textRoom READ textRoom WRITE setTextRoom NOTIFY textRoomChanged)

public:
    struct Pronto
    {
        QString titulo;
        std::optional<qint64> valor;
        QString aviso;
        bool aquem = false;
        bool operator==(const Pronto &) const = default;
    };
    // Work running (its activity) or work ended (title and bytes).
    using Estado = std::variant<Atividade, Pronto>;

    static constexpr QSizeF initialNotch{0, 32};

    explicit IlhaModel(QObject *parent = nullptr) : QObject(parent) {}

    const std::optional<Estado> &estado() const { return m_estado; }
    void setEstado(const std::optional<Estado> &estado);
    bool visivel() const { return m_visivel; }
    void setVisivel(bool visivel);
    bool expandida() const { return m_expandida; }
    void setExpandida(bool expandida);
    QSizeF notch() const { return m_notch; }
    void setNotch(QSizeF notch);

    qreal textRoom() const { return m_textRoom; }
    void setTextRoom(qreal room);

    [[nodiscard]] static QSizeF sizeFor(bool visivel, bool expandida, QSizeF notch, qreal textRoom = 0);
    QSizeF tamanho() const { return sizeFor(m_visivel, m_expandida, m_notch, m_textRoom); }

    bool hasState() const { return m_estado.has_value(); }
    bool trabalhando() const { return m_estado && std::holds_alternative<Atividade>(*m_estado); }
    bool pronto() const { return m_estado && std::holds_alternative<Pronto>(*m_estado); }
    QString titulo() const;
    std::optional<qint64> valor() const;
    QString aviso() const;
    bool aquem() const;
    std::optional<double> progresso() const;
    QVariant valueForQml() const;
    QVariant progressForQml() const;

    // Back to the starting values, notifying what changes.
    void reset();

signals:
    void estadoChanged();
    void visivelChanged();
    void expandidaChanged();
    void notchChanged();
    void tamanhoChanged();
    void textRoomChanged();

private:
    // Runs `change` and tells whether the outline changed with it.
    template<typename F> void resizing(F change);

    std::optional<Estado> m_estado;
    bool m_visivel = false;
    bool m_expandida = false;
    QSizeF m_notch = initialNotch;
    qreal m_textRoom = 0;
};
