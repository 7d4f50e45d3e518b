#include "LargeFilesModel.h"

#include "BigFileScanner.h"
#include "CountText.h"
#include "Events.h"
#include "JobOutcome.h"
#include "Later.h"
#include "Locations.h"
#include "Trash.h"

#include <QFile>
#include <QtConcurrent>

#include <algorithm>

namespace {

// The bytes of the files `pick` chooses, a file with several names (hard
// links) once: moving one of its names frees nothing while another stays.
template<typename Pick>
qint64 bytesOnce(const QList<BigFile> &files, Pick pick)
{
    QSet<FileIdentity> seen;
    qint64 sum = 0;
    for (const BigFile &f : files) {
        if (!pick(f))
            continue;
        if (f.seen) {
            const FileIdentity id{f.seen->dev, f.seen->ino};
            if (seen.contains(id))
                continue;
            seen.insert(id);
        }
        sum += f.size;
    }
    return sum;
}

} // namespace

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
    return bytesOnce(files(), [this](const BigFile &f) { return m_marked.contains(f.id()); });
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
    m_visible.reset(visibleFiles(), &m_marked, &m_refused);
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
    m_refused.clear();
    m_moved = false;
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
    m_files.reset(std::move(found), &m_marked, &m_refused);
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
    // A file the move would leave is never ticked: its row keeps its reason.
    const auto file = std::find_if(list.cbegin(), list.cend(), [&](const BigFile &f) { return f.id() == path; });
    if (file == list.cend() || (file->ownership != Ownership::Found::Nothing && !m_marked.contains(path)))
        return;
    if (!m_marked.remove(path)) {
        m_marked.insert(path);
        m_refused.remove(path);
    }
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
    if (plan.candidates.isEmpty())
        finishMove({});
    else if (m_trashJob->start(std::move(plan)))
        emit movingChanged();
}

void LargeFilesModel::finishMove(const TrashJob::Report &report)
{
    // A file that stayed is unticked, its row saying why: ticked, it would
    // promise a move that does not happen.
    QList<TrashJob::Item> stayed;
    QSet<QString> unticked;
    QSet<QString> told;
    for (const TrashJob::Item &item : report.items) {
        if (!TrashJob::stayed(item))
            continue;
        stayed.append(item);
        const QString key = NativePath::key(item.path);
        m_refused.insert(key, TrashJob::reasonOf(item, report.admin));
        told.insert(key);
        if (m_marked.remove(key))
            unticked.insert(key);
    }
    const QSet<QString> moved = TrashJob::movedKeys(report.items);
    const qint64 freed = bytesOnce(files(), [&moved](const BigFile &f) { return moved.contains(f.id()); });
    m_outcome = JobOutcome::of(int(moved.size()), freed, stayed, report.admin);
    m_moved = true;
    m_leftInPlace = m_outcome.stayedText;
    m_files.reasonsChanged(told);
    m_visible.reasonsChanged(told);
    if (!unticked.isEmpty())
        emit markedChanged();
    // A file already gone leaves the list as one moved does.
    if (const QSet<QString> gone = TrashJob::goneKeys(report.items); !gone.isEmpty()) {
        m_files.removePaths(gone);
        m_visible.removePaths(gone);
        m_marked.subtract(gone);
        emit markedChanged();
    }
    emit trashFinished();
    emit movingChanged();
}

ActivityReport LargeFilesModel::activityReport() const
{
    if (m_scanning)
        return ActivityReport::searching(QStringLiteral("Procurando arquivos grandes"));
    if (m_trashJob->running())
        return ActivityReport::removing();
    ActivityReport r;
    if (m_moved)
        r.outcome = m_outcome;
    // What the page's bar reads: the ticked bytes. The page ticks nothing by
    // itself, so with none ticked the files it lists are counted, never
    // "Tudo certo" over a list nor bytes the bar does not show.
    if (m_scanned) {
        r.found = markedSize();
        if (*r.found < 1 && !m_visible.files().isEmpty())
            r.foundText = countText(int(m_visible.files().size()), QStringLiteral("arquivo grande"),
                                    QStringLiteral("arquivos grandes"));
    }
    return r;
}
