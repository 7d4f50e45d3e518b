#include "LargeFilesModel.h"

LargeFilesModel::LargeFilesModel(QObject *parent)
    : QObject(parent)
{
}

void LargeFilesModel::setMinSizeMB(int mb)
{
    if (mb == m_minSizeMB)
        return;
    m_minSizeMB = mb;
    emit minSizeMBChanged();
}

void LargeFilesModel::setAge(Age age)
{
    if (age == m_age)
        return;
    m_age = age;
    emit ageChanged();
}

QStringList LargeFilesModel::markedList() const
{
    return QStringList(m_marked.cbegin(), m_marked.cend());
}

qint64 LargeFilesModel::markedSize() const
{
    qint64 sum = 0;
    for (const BigFile &f : files())
        if (m_marked.contains(f.url))
            sum += f.size;
    return sum;
}

void LargeFilesModel::scan()
{
    m_scanning = true;
    emit scanningChanged();
}
