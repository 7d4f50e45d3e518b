/*
 * Holds the island's state and derives from it the outline's size and the values QML reads.
 * Setters that can alter the outline store the new value inside resizing(), so the size signal
 * goes out before the setter's own. The getters check which alternative the state holds before
 * unpacking it.
 */
#include "IlhaModel.h"

#include <algorithm>

template<typename F> void IlhaModel::resizing(F change)
{
    // The size is computed from the fields, so it is taken before they change. Expanding a hidden
    // island signals no new size: sizeFor() gives the notch either way.
    const QSizeF before = tamanho();
    change();
    if (tamanho() != before)
        emit tamanhoChanged();
}

void IlhaModel::setEstado(const std::optional<Estado> &estado)
{
    if (estado == m_estado)
        return;
    m_estado = estado;
    emit estadoChanged();
}

void IlhaModel::setVisivel(bool visivel)
{
    if (visivel == m_visivel)
        return;
    resizing([&] { m_visivel = visivel; });
    emit visivelChanged();
}

void IlhaModel::setExpandida(bool expandida)
{
    if (expandida == m_expandida)
        return;
    resizing([&] { m_expandida = expandida; });
    emit expandidaChanged();
}

void IlhaModel::setNotch(QSizeF notch)
{
    if (notch == m_notch)
        return;
    resizing([&] { m_notch = notch; });
    emit notchChanged();
}

void IlhaModel::setTextRoom(qreal room)
{
    // Clamped before the comparison, so -5 over a stored 0 counts as no change.
    room = std::max<qreal>(0, room);
    if (room == m_textRoom)
        return;
    resizing([&] { m_textRoom = room; });
    emit textRoomChanged();
}

QSizeF IlhaModel::sizeFor(bool visivel, bool expandida, QSizeF notch, qreal textRoom)
{
    if (!visivel)
        return notch;
    if (!expandida)
        return {notch.width() + 176, notch.height()};
    // With a 200 × 32 notch the bar is 376 × 32, and the card with 20 of text room is 400 × 156.
    return {400, notch.height() + 104 + textRoom};
}

QString IlhaModel::titulo() const
{
    if (!m_estado)
        return {};
    if (const auto *a = std::get_if<Atividade>(&*m_estado))
        return a->titulo;
    return std::get<Pronto>(*m_estado).titulo;
}

std::optional<qint64> IlhaModel::valor() const
{
    if (!m_estado)
        return std::nullopt;
    if (const auto *a = std::get_if<Atividade>(&*m_estado))
        return a->valor;
    return std::get<Pronto>(*m_estado).valor;
}

QString IlhaModel::aviso() const
{
    return pronto() ? std::get<Pronto>(*m_estado).aviso : QString();
}

bool IlhaModel::aquem() const
{
    return pronto() && std::get<Pronto>(*m_estado).aquem;
}

std::optional<double> IlhaModel::progresso() const
{
    if (!trabalhando())
        return std::nullopt;
    return std::get<Atividade>(*m_estado).progresso;
}

QVariant IlhaModel::valueForQml() const
{
    const auto v = valor();
    return v ? QVariant::fromValue(double(*v)) : QVariant();
}

QVariant IlhaModel::progressForQml() const
{
    const auto p = progresso();
    return p ? QVariant(*p) : QVariant();
}

void IlhaModel::reset()
{
    setEstado(std::nullopt);
    // Hiding already brings the size down to the notch, so closing the card next signals no
    // resize.
    setVisivel(false);
    setExpandida(false);
    setNotch(initialNotch);
}
