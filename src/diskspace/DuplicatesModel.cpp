#include "DuplicatesModel.h"

#include "Locations.h"

DuplicatesModel::DuplicatesModel(QObject *parent)
    : QObject(parent)
{
    const QString home = Locations::home();
    for (const char *name : {"Desktop", "Documents", "Downloads", "Pictures", "Movies", "Music"})
        m_roots.append(home + QLatin1Char('/') + QLatin1String(name));
}

void DuplicatesModel::setRoots(const QStringList &roots)
{
    if (roots == m_roots)
        return;
    m_roots = roots;
    emit rootsChanged();
}

QStringList DuplicatesModel::markedList() const
{
    return QStringList(m_marked.cbegin(), m_marked.cend());
}

qint64 DuplicatesModel::markedSize() const
{
    qint64 sum = 0;
    for (const DupGroup &g : groups())
        for (const DupFile &f : g.files)
            if (m_marked.contains(f.url))
                sum += g.size;
    return sum;
}

QVariant DuplicatesModel::lastFreedValue() const
{
    return m_lastFreed ? QVariant(*m_lastFreed) : QVariant();
}

void DuplicatesModel::scan()
{
    m_scanning = true;
    emit scanningChanged();
    if (m_lastFreed) {
        m_lastFreed.reset();
        emit lastFreedChanged();
    }
}
