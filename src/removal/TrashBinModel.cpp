#include "TrashBinModel.h"

#include "Clock.h"
#include "Locations.h"
#include "Permissoes.h"
#include "Trash.h"
#include "TrashFolder.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent>

#include <memory>

namespace {

// Pool queue priorities: emptying is what the user waits for; measuring is
// background work.
constexpr int userInitiatedPriority = 1;
constexpr int utilityPriority = -1;

// How long an emptying waits, at least, before it reports.
constexpr qint64 settleMs = 600;

void askDesktopToEmpty()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty())
        Trash::run(gio, {QStringLiteral("trash"), QStringLiteral("--empty")});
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
    QtConcurrent::task([files = url()] { return TrashFolder::measure(files); })
        .withPriority(utilityPriority)
        .spawn()
        .then(this, [this, number, done = std::move(done)](const TrashFolder::Contents &contents) {
            if (number > m_measureApplied) {
                m_measureApplied = number;
                setSize(contents.size);
                setCount(contents.count);
                // What the last emptying reported belongs to it: a newer
                // measure that finds items takes its place.
                if (!m_emptying && number > m_emptyingMeasure && contents.count > 0) {
                    setLastFreed(std::nullopt);
                    setReadOnly(false);
                }
            }
            if (done)
                done();
        });
}

void TrashBinModel::empty()
{
    if (m_emptying)
        return;
    const qint64 sizeBefore = m_size.value_or(0);
    setEmptying(true);
    QtConcurrent::task([files = url(), info = Locations::trashInfo(), remover = m_remover] {
        return TrashFolder::empty(files, info, remover);
    })
        .withPriority(userInitiatedPriority)
        .spawn()
        .then(this, [this, sizeBefore](const TrashFolder::Emptying &emptying) {
            // The desktop's emptying follows no such rule about mounts, and
            // cannot change a Trash we could not change.
            if (emptying.stayed == 0 || emptying.readOnly || emptying.mounts) {
                finishEmptying(sizeBefore, emptying.readOnly);
                return;
            }
            // What stayed goes to the desktop's own emptying, once the user
            // lets us ask it.
            const Permissoes::EstadoFinder state = Permissoes::finder();
            if (state == Permissoes::EstadoFinder::liberado) {
                askDesktop(sizeBefore);
                return;
            }
            QPointer<TrashBinModel> self(this);
            Permissoes::shared().perguntar(
                Permissoes::Pedido::finder(state == Permissoes::EstadoFinder::negado), [self, sizeBefore](bool granted) {
                    if (!self)
                        return;
                    if (granted)
                        self->askDesktop(sizeBefore);
                    else
                        self->finishEmptying(sizeBefore, false);
                });
        });
}

// Its errors show only in the measurement that follows.
void TrashBinModel::askDesktop(qint64 sizeBefore)
{
    QtConcurrent::task([emptier = m_desktopEmptier] { emptier(); })
        .withPriority(userInitiatedPriority)
        .spawn()
        .then(this, [this, sizeBefore] { finishEmptying(sizeBefore, false); });
}

// Reports once the Trash is measured again and the short pause is over, so
// the figures are those of the Trash after the emptying.
void TrashBinModel::finishEmptying(qint64 sizeBefore, bool readOnly)
{
    auto pending = std::make_shared<int>(2);
    auto report = [this, sizeBefore, readOnly, pending] {
        if (--*pending > 0)
            return;
        setLastFreed(sizeBefore - m_size.value_or(0));
        setLeftBehind(m_count);
        setReadOnly(readOnly);
        setEmptying(false);
        if (m_leftBehind > 0)
            emit mascotSad();
    };
    m_emptyingMeasure = m_measuresStarted + 1;
    startMeasure(report);
    Clock::current().after(settleMs, this, report);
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
    ActivityReport r = m_emptying ? ActivityReport::emptying(m_size) : ActivityReport();
    r.freed = m_lastFreed;
    return r;
}
