#include "DuplicatesModel.h"

#include "DuplicateFinder.h"
#include "Events.h"
#include "Trash.h"

#include <QFile>

#include <QFileInfo>

#include <QtConcurrent>

#include <sys/stat.h>

const QStringList DuplicatesModel::protectedFragments = {
    QStringLiteral("/User Data/"), QStringLiteral(".draft/"), QStringLiteral("/Application Support/"),
    QStringLiteral(".fcpbundle/"), QStringLiteral(".logicx/"), QStringLiteral(".band/"), QStringLiteral("/Caches/")};

DuplicatesModel::DuplicatesModel(QObject *parent)
    : QObject(parent)
    , m_roots(DuplicateFinder::defaultRoots())
{
    connect(m_trashJob, &TrashJob::finished, this, &DuplicatesModel::finishMove);
}

DuplicatesModel::~DuplicatesModel()
{
    for (QFuture<void> &f : m_running)
        f.waitForFinished();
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
            if (m_marked.contains(f.id()))
                sum += f.allocated;
    return sum;
}

QVariant DuplicatesModel::lastFreedValue() const
{
    return m_lastFreed ? QVariant(*m_lastFreed) : QVariant();
}

void DuplicatesModel::scan()
{
    if (!m_scanning) {
        m_scanning = true;
        emit scanningChanged();
    }
    if (m_lastFreed) {
        m_lastFreed.reset();
        emit lastFreedChanged();
    }
    const QStringList roots = m_roots;
    QFuture<QList<DupGroup>> search = QtConcurrent::run([this, roots] {
        return DuplicateFinder::find(roots, 1'000'000, [this](const QString &text) { report(text); });
    });
    search.then(this, [this](QList<DupGroup> found) { apply(std::move(found)); });
    m_running.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
    m_running.append(QFuture<void>(search));
}

void DuplicatesModel::report(const QString &text)
{
    bool first = false;
    {
        std::lock_guard lock(m_statusMutex);
        first = !m_nextStatus.has_value();
        m_nextStatus = text;
    }
    if (first)
        QMetaObject::invokeMethod(this, &DuplicatesModel::showStatus, Qt::QueuedConnection);
}

void DuplicatesModel::showStatus()
{
    QString text;
    {
        std::lock_guard lock(m_statusMutex);
        text = m_nextStatus.value_or(m_status);
        m_nextStatus.reset();
    }
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged();
}

// Each search applies its own result: the one that ends last decides.
void DuplicatesModel::apply(QList<DupGroup> found)
{
    QSet<QString> marks;
    for (const DupGroup &g : found) {
        for (qsizetype i = 1; i < g.files.size(); ++i) {
            const DupFile &f = g.files.at(i);
            if (std::none_of(protectedFragments.cbegin(), protectedFragments.cend(),
                             [&](const QString &fragment) { return f.url.contains(fragment); }))
                marks.insert(f.id());
        }
    }
    m_marked = std::move(marks);
    m_groups.reset(std::move(found), &m_marked);
    emit markedChanged();
    if (m_scanning) {
        m_scanning = false;
        emit scanningChanged();
    }
    if (!m_scanned) {
        m_scanned = true;
        emit scannedChanged();
    }
}

void DuplicatesModel::toggle(const DupFile &file, const DupGroup &group)
{
    if (!m_marked.remove(file.id())) {
        const auto unmarked = std::count_if(group.files.cbegin(), group.files.cend(),
                                            [&](const DupFile &f) { return !m_marked.contains(f.id()); });
        if (unmarked < 2)
            return;
        m_marked.insert(file.id());
    }
    const auto &list = groups();
    for (qsizetype row = 0; row < list.size(); ++row)
        if (list.at(row).id == group.id)
            m_groups.marksChanged(int(row));
    emit markedChanged();
}

void DuplicatesModel::toggle(const QString &path, const QString &groupId)
{
    const QUuid id(groupId);
    for (const DupGroup &g : groups()) {
        if (g.id != id)
            continue;
        for (const DupFile &f : g.files)
            if (f.id() == path)
                return toggle(f, g);
    }
}

namespace {

// A copy that stays must still be there, as the file the search found.
bool stillThere(const DupFile &file, qint64 size)
{
    struct stat st;
    return lstat(file.nativePath().constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size;
}

} // namespace

void DuplicatesModel::trashMarked()
{
    // Every mascot on screen starts eating before anything moves.
    Events::post(Events::eat);
    if (m_trashJob->running())
        return;
    QByteArrayList paths;
    m_moving.clear();
    for (const DupGroup &g : groups()) {
        QList<const DupFile *> marked;
        bool keeps = false;
        for (const DupFile &f : g.files) {
            if (m_marked.contains(f.id()))
                marked.append(&f);
            else
                keeps = keeps || stillThere(f, g.size);
        }
        if (!keeps)
            continue;
        for (const DupFile *f : marked) {
            m_moving.insert(f->id(), f->allocated);
            paths.append(f->nativePath());
        }
    }
    if (paths.isEmpty())
        finishMove({});
    else
        m_trashJob->start(paths);
}

void DuplicatesModel::finishMove(const QList<TrashJob::Item> &moves)
{
    const QSet<QString> moved = TrashJob::movedKeys(moves);

    // Only what really went to the Trash counts as freed.
    qint64 freed = 0;
    for (const QString &path : std::as_const(moved))
        freed += m_moving.value(path);
    m_moving.clear();
    m_lastFreed = freed;

    QList<DupGroup> kept;
    for (const DupGroup &g : groups()) {
        DupGroup rest;
        rest.size = g.size;
        for (const DupFile &f : g.files)
            if (!moved.contains(f.id()))
                rest.files.append(f);
        if (rest.files.size() >= 2)
            kept.append(std::move(rest));
    }
    m_marked.subtract(moved);
    m_groups.reset(std::move(kept), &m_marked);
    emit markedChanged();
    emit lastFreedChanged();
    emit trashFinished();
}

ActivityReport DuplicatesModel::activityReport() const
{
    return m_scanning ? ActivityReport::searching(QStringLiteral("Procurando duplicados")) : ActivityReport();
}
