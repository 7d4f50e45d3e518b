#include "LargeFilesModel.h"

#include "BigFileScanner.h"
#include "Events.h"
#include "JobOutcome.h"
#include "Later.h"
#include "Locations.h"
#include "Trash.h"

#include <QFile>
#include <QtConcurrent>

LargeFilesModel::LargeFilesModel(QObject *parent)
    : QObject(parent)
{
    connect(m_trashJob, &TrashJob::finished, this, &LargeFilesModel::finishMove);
}

LargeFilesModel::~LargeFilesModel()
{
    for (QFuture<void> &f : m_running)
        f.waitForFinished();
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
    refreshVisible();
}

QStringList LargeFilesModel::markedList() const
{
    return QStringList(m_marked.cbegin(), m_marked.cend());
}

qint64 LargeFilesModel::markedSize() const
{
    qint64 sum = 0;
    for (const BigFile &f : files())
        if (m_marked.contains(f.id()))
            sum += f.size;
    return sum;
}

QList<BigFile> LargeFilesModel::visibleFiles() const
{
    if (m_age == Age::Any)
        return files();
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-qint64(m_age) * 86'400);
    QList<BigFile> out;
    for (const BigFile &f : files()) {
        // Never opened counts as opened long ago.
        if (!f.lastOpened || *f.lastOpened < cutoff)
            out.append(f);
    }
    return out;
}

void LargeFilesModel::refreshVisible()
{
    m_visible.reset(visibleFiles(), &m_marked);
}

void LargeFilesModel::scan()
{
    if (!m_scanning) {
        m_scanning = true;
        emit scanningChanged();
    }
    if (!m_marked.isEmpty()) {
        const QSet<QString> was = std::exchange(m_marked, {});
        m_files.marksChanged(was);
        m_visible.marksChanged(was);
        emit markedChanged();
    }
    const qint64 minSize = qint64(m_minSizeMB) * 1'000'000;
    const QString home = Locations::home();
    m_running.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
    QFuture<QList<BigFile>> walk = QtConcurrent::run([minSize, home] { return BigFileScanner::scan(minSize, home); });
    whenDone(walk, this, [this](QList<BigFile> found) { apply(std::move(found)); });
    m_running.append(QFuture<void>(walk));
}

// Each walk applies its own result: the one that ends last decides the list.
void LargeFilesModel::apply(QList<BigFile> found)
{
    m_files.reset(std::move(found), &m_marked);
    refreshVisible();
    if (m_scanning) {
        m_scanning = false;
        emit scanningChanged();
    }
    if (!m_scanned) {
        m_scanned = true;
        emit scannedChanged();
    }
}

void LargeFilesModel::toggle(const QString &path)
{
    const auto &list = files();
    if (std::none_of(list.cbegin(), list.cend(), [&](const BigFile &f) { return f.id() == path; }))
        return;
    if (!m_marked.remove(path))
        m_marked.insert(path);
    m_files.marksChanged({path});
    m_visible.marksChanged({path});
    emit markedChanged();
}

void LargeFilesModel::trashMarked()
{
    // Every mascot on screen starts eating, whether or not anything moves.
    Events::post(Events::eat);
    if (m_trashJob->running())
        return;
    TrashJob::Plan plan;
    for (const BigFile &f : files())
        if (m_marked.contains(f.id()))
            plan.candidates.append({f.root, f.nativePath(), false, {}, f.seen});
    if (plan.candidates.isEmpty()) {
        finishMove({});
        return;
    }
    m_trashJob->start(std::move(plan));
    emit trashStarted();
}

void LargeFilesModel::finishMove(const TrashJob::Report &report)
{
    QList<TrashJob::Item> stayed;
    for (const TrashJob::Item &item : report.items)
        if (TrashJob::stayed(item))
            stayed.append(item);
    const QSet<QString> moved = TrashJob::movedKeys(report.items);
    qint64 freed = 0;
    for (const BigFile &f : files())
        if (moved.contains(f.id()))
            freed += f.size;
    m_outcome = JobOutcome::of(int(moved.size()), freed, stayed, report.admin);
    m_leftInPlace = m_outcome.stayedText;
    // A file already gone leaves the list as one moved does.
    if (const QSet<QString> gone = TrashJob::goneKeys(report.items); !gone.isEmpty()) {
        m_files.removePaths(gone);
        m_visible.removePaths(gone);
        m_marked.subtract(gone);
        emit markedChanged();
    }
    emit trashFinished();
}

ActivityReport LargeFilesModel::activityReport() const
{
    if (m_scanning)
        return ActivityReport::searching(QStringLiteral("Procurando arquivos grandes"));
    if (m_trashJob->running())
        return ActivityReport::removing();
    ActivityReport r;
    // The feed counts it only after it saw this model moving.
    r.outcome = m_outcome;
    // The page ticks nothing by itself: what it found is what it lists.
    if (m_scanned) {
        qint64 listed = 0;
        for (const BigFile &f : m_visible.files())
            listed += f.size;
        r.found = listed;
    }
    return r;
}
