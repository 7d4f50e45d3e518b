/*
 * Converts the model's members to QVariant types each time QML reads a property, keeping no
 * converted copy. Optional members that are unset become an invalid QVariant, which QML sees as
 * undefined, so a page can tell "no reading yet" from a reading of zero.
 */
#include "MonitorModel.h"

#include "MonitorPresenter.h"

// The values QML reads, as MonitorPresenter writes them.

QVariant MonitorModel::memoryVariant() const
{
    return m_memory ? QVariant(MonitorPresenter::memory(*m_memory)) : QVariant();
}

QVariant MonitorModel::snapshotVariant() const
{
    return m_snapshot ? QVariant(MonitorPresenter::snapshot(*m_snapshot)) : QVariant();
}

QVariant MonitorModel::temperaturasVariant() const
{
    return m_temperaturas ? QVariant(MonitorPresenter::temperaturas(*m_temperaturas)) : QVariant();
}

QVariantMap MonitorModel::vivoVariant() const
{
    // Series and lists have no unset state: with no data they come out as an empty map or list.
    return MonitorPresenter::vivo(m_vivo);
}

QVariantList MonitorModel::minutosVariant() const
{
    return MonitorPresenter::minutos(m_minutos);
}

QVariant MonitorModel::leituraGeralVariant() const
{
    return m_leituraGeral ? QVariant(MonitorPresenter::leituraGeral(m_leituraGeral->first, m_leituraGeral->second)) : QVariant();
}

QString MonitorModel::selecionadoRaw() const
{
    // No selection is an empty string here, not undefined, so QML can always compare it as text.
    return m_selecionado ? Resources::rawValue(*m_selecionado) : QString();
}

QVariantList MonitorModel::itensVariant() const
{
    return MonitorPresenter::itens(m_itens);
}

QVariant MonitorModel::leituraVariant() const
{
    return m_leitura ? QVariant(MonitorPresenter::leitura(*m_leitura)) : QVariant();
}

QVariant MonitorModel::restoVariant() const
{
    return m_resto ? QVariant(*m_resto) : QVariant();
}

QVariant MonitorModel::refusalVariant() const
{
    return m_refusal ? QVariant(MonitorPresenter::refusal(m_refusal->name, m_refusal->reason, m_refusal->brew)) : QVariant();
}

