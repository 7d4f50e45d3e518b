/*
 * Builds the mesh for one mark of a pixel drawing and shares it between items with equal inputs.
 * Each setter ignores an unchanged value, otherwise stores it, calls refazer and then emits mudou,
 * so the new value is in place before either runs.
 */
#include "DesenhoGeometria.h"

#include <QHash>

void DesenhoGeometria::setLinhas(const QStringList &linhas)
{
    if (linhas == m_linhas)
        return;
    m_linhas = linhas;
    refazer();
    emit mudou();
}

void DesenhoGeometria::setMarca(const QString &marca)
{
    if (marca == m_marca)
        return;
    m_marca = marca;
    refazer();
    emit mudou();
}

void DesenhoGeometria::setY(float y)
{
    if (y == m_y)
        return;
    m_y = y;
    refazer();
    emit mudou();
}

void DesenhoGeometria::setFundura(float fundura)
{
    if (fundura == m_fundura)
        return;
    m_fundura = fundura;
    refazer();
    emit mudou();
}

Voxels::Malha DesenhoGeometria::construir() const
{
    // Every mascot on screen draws the same faces: build each mesh once.
    static QHash<QString, Voxels::Malha> feitas;
    // The key must name every input of the mesh; one left out would return a mesh built for other
    // settings. Entries stay for the life of the process.
    const QString chave = m_linhas.join(QLatin1Char('/')) + QLatin1Char('|') + m_marca + QLatin1Char('|')
                          + QString::number(m_y) + QLatin1Char('|') + QString::number(m_fundura);
    if (const auto it = feitas.constFind(chave); it != feitas.constEnd())
        return *it;
    // Only the first character selects cells; an empty marca passes a null character.
    const QChar marca = m_marca.isEmpty() ? QChar() : m_marca.front();
    const Voxels::Malha m = Voxels::caixas(Voxels::desenho(m_linhas, marca, m_y), QVector3D(1, m_fundura, 1));
    feitas.insert(chave, m);
    return m;
}
