#include "TrashBinModel.h"

#include "Clock.h"
#include "CountText.h"
#include "Later.h"
#include "Locations.h"
#include "Permissoes.h"
#include "PoolPriority.h"
#include "Trash.h"
#include "TrashFolder.h"
#include "TrashJob.h"
#include "TrashProblem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFuture>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>
#include <memory>

namespace {

// How long an emptying waits, at least, before it reports.
constexpr qint64 settleMs = 600;

// Every Trash of the user measured as one; the state is the home Trash's,
// and each other disk whose Trash may not be used has its line.
struct Measured {
    TrashFolder::Contents contents;
    QString problem;
    QStringList diskProblems;
};

Measured measureAll()
{
    Measured total;
    const QList<FreedesktopTrash::Place> trashes = TrashFolder::all();
    for (qsizetype i = 0; i < trashes.size(); ++i) {
        // The home Trash is made when missing, as the next move would make
        // it: the bar says so before a move when it cannot be.
        const TrashFolder::Contents one = TrashFolder::measure(trashes[i].path, i == 0);
        const QString line = TrashProblem::barLine(one.state, one.error, trashes[i].path, one.part);
        if (i == 0) {
            total.contents.state = one.state;
            total.contents.error = one.error;
            total.problem = line;
        } else if (!line.isEmpty()) {
            total.diskProblems << line;
        }
        total.contents.size += one.size;
        total.contents.count += one.count;
        total.contents.mounted += one.mounted;
        total.contents.others += one.others;
        total.contents.unlisted += one.unlisted;
        total.contents.roots += one.roots;
    }
    return total;
}

// Every Trash of the user emptied; the home Trash decides whether the
// emptying was refused, and a read-only Trash counts as such only when
// nothing was deleted anywhere. Another disk's Trash that may not be used
// is left as it is (the bar names it).
TrashFolder::Emptying emptyAll(const TrashFolder::Remover &remover)
{
    TrashFolder::Emptying total;
    bool readOnly = false;
    const QList<FreedesktopTrash::Place> trashes = TrashFolder::all();
    for (qsizetype i = 0; i < trashes.size(); ++i) {
        const TrashFolder::Emptying one = TrashFolder::empty(trashes[i].path, remover);
        if (i == 0 && one.unusable) {
            total.unusable = true;
            return total;
        }
        // The journal is one for every Trash: none of the rest could be
        // written down either.
        if (one.journalError != 0) {
            total.journalError = one.journalError;
            total.stayed += one.stayed;
            total.deleted += one.deleted;
            return total;
        }
        total.stayed += one.stayed;
        total.deleted += one.deleted;
        total.mounted += one.mounted;
        total.others += one.others;
        total.roots += one.roots;
        readOnly |= one.readOnly;
    }
    total.readOnly = readOnly && total.deleted == 0;
    return total;
}

// The entries `names` kept in the Trash for `why`, as the bar names them:
// the one entry for one, up to three and a count of the rest for more.
QString keptSentence(const QByteArrayList &names, const QString &why)
{
    if (names.size() == 1)
        return TrashJob::quotedName(names[0]) + QStringLiteral(" fica na Lixeira: ") + why + QLatin1Char('.');
    constexpr qsizetype named = 3;
    QStringList quoted;
    for (qsizetype i = 0; i < std::min(named, names.size()); ++i)
        quoted << TrashJob::quotedName(names[i]);
    const qsizetype rest = names.size() - quoted.size();
    const QString last = rest > 0 ? QStringLiteral("mais ") + countText(rest) : quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last
        + QStringLiteral(" ficam na Lixeira: cada um ") + why + QLatin1Char('.');
}

// Why an entry holding a folder of root's that the user may not change
// stays: only root may delete what that folder holds.
QString rootsText()
{
    return QStringLiteral("tem pastas do admin, que só o admin pode apagar");
}

void askDesktopToEmpty()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // What it could not remove shows in the measurement that follows.
    if (!gio.isEmpty())
        (void)Trash::run(gio, {QStringLiteral("trash"), QStringLiteral("--empty")});
}

} // namespace

TrashBinModel::TrashBinModel(QObject *parent) : TrashBinModel(QCoreApplication::arguments(), parent) {}

TrashBinModel::TrashBinModel(const QStringList &arguments, QObject *parent)
    : QObject(parent), m_desktopEmptier(askDesktopToEmpty)
{
    if (arguments.contains(QStringLiteral("--demo-apagando"))) {
        Clock::current().after(2000, this, [this] {
            setEmptying(true);
            Clock::current().after(6000, this, [this] { setEmptying(false); });
        });
    }
}

QString TrashBinModel::url()
{
    return Locations::trashFiles();
}

void TrashBinModel::measure()
{
    startMeasure({});
}

void TrashBinModel::startMeasure(std::function<void()> done)
{
    const quint64 number = ++m_measuresStarted;
    const QFuture<Measured> measuring = QtConcurrent::task(measureAll)
        .withPriority(PoolPriority::utility)
        .spawn();
    whenDone(measuring, this, [this, number, done = std::move(done)](const Measured &measured) {
        const TrashFolder::Contents &contents = measured.contents;
        if (number > m_measureApplied) {
            m_measureApplied = number;
            if (m_emptying && !m_emptyingSize && number <= m_measuresBeforeEmptying)
                m_emptyingSize = contents.size;
            setSize(contents.size);
            setCount(contents.count);
            setUsable(contents.usable(), measured.problem);
            setDiskProblems(measured.diskProblems);
            setKept({contents.mounted, contents.others, contents.unlisted, contents.roots});
            // What the last emptying reported belongs to it: a newer
            // measure that finds items takes its place.
            if (!m_emptying && number > m_emptyingMeasure && contents.count > 0) {
                setLastFreed(std::nullopt);
                setReadOnly(false);
                setJournalError(0);
            }
        }
        if (done)
            done();
    });
}

void TrashBinModel::empty()
{
    if (m_emptying || !m_usable)
        return;
    const qint64 sizeBefore = m_size.value_or(0);
    const int countBefore = m_count;
    setEmptying(true);
    const QFuture<TrashFolder::Emptying> work = QtConcurrent::task([remover = m_remover] { return emptyAll(remover); })
        .withPriority(PoolPriority::userInitiated)
        .spawn();
    whenDone(work, this, [this, sizeBefore, countBefore](const TrashFolder::Emptying &emptying) {
        // The desktop's emptying follows no such rule about mounts, links
        // or other accounts, and cannot change a Trash we could not change.
        // Nor is it asked what our journal could not write down.
        // Nor is it asked for root's folders alone, which it cannot delete either.
        if (emptying.stayed <= int(emptying.roots.size()) || emptying.readOnly || emptying.unusable
            || !emptying.mounted.isEmpty() || !emptying.others.isEmpty() || emptying.journalError != 0) {
            finishEmptying(sizeBefore, countBefore, emptying);
            return;
        }
        // What stayed goes to the desktop's own emptying, once the user
        // lets us ask it.
        const Permissoes::EstadoFinder state = Permissoes::finder();
        if (state == Permissoes::EstadoFinder::liberado) {
            askDesktop(sizeBefore, countBefore);
            return;
        }
        QPointer<TrashBinModel> self(this);
        Permissoes::shared().perguntar(
            Permissoes::Pedido::finder(state == Permissoes::EstadoFinder::negado), [self, sizeBefore, countBefore](bool granted) {
                if (!self)
                    return;
                if (granted)
                    self->askDesktop(sizeBefore, countBefore);
                else
                    self->finishEmptying(sizeBefore, countBefore, {});
            });
    });
}

// Its errors show only in the measurement that follows.
void TrashBinModel::askDesktop(qint64 sizeBefore, int countBefore)
{
    const QFuture<void> asked = QtConcurrent::task([emptier = m_desktopEmptier] { emptier(); })
        .withPriority(PoolPriority::userInitiated)
        .spawn();
    whenDone(asked, this, [this, sizeBefore, countBefore] { finishEmptying(sizeBefore, countBefore, {}); });
}

// Reports once the Trash is measured again and the short pause is over, so
// the figures are those of the Trash after the emptying. A home Trash found
// unusable was left as it was: nothing freed, every entry still there,
// whatever the new measure (which then counts nothing) says.
void TrashBinModel::finishEmptying(qint64 sizeBefore, int countBefore, const TrashFolder::Emptying &emptying)
{
    auto pending = std::make_shared<int>(2);
    auto report = [this, sizeBefore, countBefore, emptying, pending] {
        if (--*pending > 0)
            return;
        // The Trash's size can change for other reasons (another program,
        // a measure on a full disk): bytes count as freed only when
        // entries really went.
        const bool someWent = !emptying.unusable && (emptying.deleted > 0 || m_count < countBefore);
        setLastFreed(someWent ? std::max<qint64>(0, sizeBefore - m_size.value_or(0)) : 0);
        setLeftBehind(emptying.unusable ? countBefore : m_count);
        setReadOnly(emptying.readOnly);
        setJournalError(emptying.journalError);
        setEmptying(false);
        if (m_leftBehind > 0)
            emit mascotSad();
    };
    m_emptyingMeasure = m_measuresStarted + 1;
    startMeasure(report);
    Clock::current().after(settleMs, this, report);
}

void TrashBinModel::setJournalError(int error)
{
    if (error == m_journalError)
        return;
    m_journalError = error;
    emit unjournaledChanged();
}

QString TrashBinModel::unjournaled() const
{
    // The words a move that could not be written down gives.
    return m_journalError != 0
        ? QStringLiteral("Nada foi apagado: ") + TrashProblem::unjournaled(m_journalError) + QLatin1Char('.')
        : QString();
}

void TrashBinModel::setUsable(bool usable, const QString &problem)
{
    if (usable == m_usable && problem == m_problem)
        return;
    m_usable = usable;
    m_problem = problem;
    emit usableChanged();
}

void TrashBinModel::setDiskProblems(const QStringList &lines)
{
    if (lines == m_diskProblems)
        return;
    m_diskProblems = lines;
    emit diskProblemsChanged();
}

void TrashBinModel::setKept(const Kept &kept)
{
    if (kept == m_kept)
        return;
    m_kept = kept;
    emit keptChanged();
}

QList<std::pair<const QByteArrayList *, QString>> TrashBinModel::keptReasons() const
{
    return {{&m_kept.mounted, TrashJob::mountInsideText()},
            {&m_kept.others, TrashJob::ownershipText(Ownership::Found::OtherAccount)},
            {&m_kept.unlisted, TrashJob::ownershipText(Ownership::Found::Unlisted)},
            {&m_kept.roots, rootsText()}};
}

int TrashBinModel::keptCount() const
{
    QSet<QByteArray> kept;
    for (const auto &[names, why] : keptReasons())
        kept.unite(QSet<QByteArray>(names->begin(), names->end()));
    return int(kept.size());
}

QString TrashBinModel::keptText() const
{
    QStringList sentences;
    for (const auto &[names, why] : keptReasons())
        if (!names->isEmpty())
            sentences << keptSentence(*names, why);
    return sentences.join(QLatin1Char(' '));
}

void TrashBinModel::setEntryRemover(TrashFolder::Remover remover)
{
    m_remover = std::move(remover);
}

void TrashBinModel::setDesktopEmptier(std::function<void()> emptier)
{
    m_desktopEmptier = emptier ? std::move(emptier) : askDesktopToEmpty;
}

void TrashBinModel::setSize(std::optional<qint64> size)
{
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged();
}

void TrashBinModel::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
}

void TrashBinModel::setEmptying(bool emptying)
{
    if (emptying == m_emptying)
        return;
    m_emptying = emptying;
    m_emptyingSize = emptying ? m_size : std::nullopt;
    m_measuresBeforeEmptying = m_measuresStarted;
    emit emptyingChanged();
}

void TrashBinModel::setLastFreed(std::optional<qint64> freed)
{
    if (freed == m_lastFreed)
        return;
    m_lastFreed = freed;
    emit lastFreedChanged();
}

void TrashBinModel::setLeftBehind(int count)
{
    if (count == m_leftBehind)
        return;
    m_leftBehind = count;
    emit leftBehindChanged();
}

void TrashBinModel::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged();
}

ActivityReport TrashBinModel::activityReport() const
{
    ActivityReport r = m_emptying ? ActivityReport::emptying(m_emptyingSize) : ActivityReport();
    r.freed = m_lastFreed;
    if (m_lastFreed) {
        r.stayed = m_leftBehind;
        // Each entry that stayed is one kept for the same reason: the bar's.
        if (m_journalError != 0)
            r.stayedWhy = TrashProblem::unjournaled(m_journalError);
        else if (m_leftBehind > 0 && m_leftBehind == keptCount()) {
            const QList<std::pair<const QByteArrayList *, QString>> reasons = keptReasons();
            const auto given = [](const auto &reason) { return !reason.first->isEmpty(); };
            if (std::count_if(reasons.begin(), reasons.end(), given) == 1)
                r.stayedWhy = std::find_if(reasons.begin(), reasons.end(), given)->second;
        }
    }
    return r;
}
