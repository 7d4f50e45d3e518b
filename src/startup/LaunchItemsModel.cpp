#include "LaunchItemsModel.h"

#include "CandidateCheck.h"
#include "CountText.h"
#include "Events.h"
#include "JobOutcome.h"
#include "Later.h"
#include "LaunchItemScanner.h"
#include "Locations.h"
#include "NativePath.h"
#include "OutsideText.h"
#include "ProcessStopper.h"
#include "SystemdUnits.h"
#include "UserUnits.h"

#include <QFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether any of `paths` is still there, a dangling link too.
bool anyThere(const QByteArrayList &paths)
{
    return std::any_of(paths.begin(), paths.end(), [](const QByteArray &path) {
        struct stat st;
        return ::lstat(path.constData(), &st) == 0;
    });
}

QString systemctl()
{
    return Locations::system(QStringLiteral("/usr/bin/systemctl"));
}

// Whether a unit that no longer starts by itself stopped, read back in its
// scope (the system's, or the user's session): nothing when it did; else
// that it runs, or may, until what ends it: leaving the session, or for a
// system service, whose file is gone, restarting the computer. `failure`
// is why the run that switched it off failed, when it did.
std::optional<LaunchItemsModel::StopFailure> stillRunning(const LaunchItem &item, bool system,
                                                          const std::optional<QString> &failure)
{
    using Kind = LaunchItemsModel::StopFailure::Kind;
    const QStringList scope = system ? QStringList() : QStringList{QStringLiteral("--user")};
    const QString until =
        system ? QStringLiteral("até você reiniciar o computador") : QStringLiteral("até você sair da sessão");
    const QStringList arguments = scope + QStringList{QStringLiteral("is-active"), QStringLiteral("--"), item.label};
    const QString state = QString::fromUtf8(LaunchItemScanner::run(systemctl(), arguments).output.trimmed());
    if (state == QLatin1String("inactive") || state == QLatin1String("failed"))
        return std::nullopt;
    const bool runs =
        state == QLatin1String("active") || state == QLatin1String("activating") || state == QLatin1String("reloading");
    const QString mayRun = QStringLiteral("pode continuar rodando ") + until;
    return LaunchItemsModel::StopFailure{item.id(), item.owner,
                                         runs      ? QStringLiteral("continua rodando ") + until
                                         : failure ? mayRun + QStringLiteral(" (") + outsideText(*failure) + QLatin1Char(')')
                                                   : mayRun,
                                         Kind::mayRun};
}

// A unit whose file went to the Trash while `file`, another file of its
// name, still loads (the moved one overrode a copy of the system's):
// systemd takes that copy by the unit's name, as it stands, with the links
// that switch it on.
LaunchItemsModel::StopFailure takenOverBy(const LaunchItem &item, const SystemdUnits::Folders &folders,
                                          const QByteArray &file)
{
    const QString folder = QFile::decodeName(file.left(file.lastIndexOf('/')));
    const QString yours = Locations::applicationSupport() + QStringLiteral("/systemd/user");
    const QString where = folder == folders.own || folder == yours
                              ? QStringLiteral("de ") + NativePath::shown(folder, Locations::home())
                              : QStringLiteral("do sistema");
    return LaunchItemsModel::StopFailure{item.id(), item.owner, where, LaunchItemsModel::StopFailure::Kind::takenOver};
}

// The same, read from the scope's folders; nothing when no file loads.
std::optional<LaunchItemsModel::StopFailure> takenOver(const LaunchItem &item, const SystemdUnits::Folders &folders)
{
    if (const std::optional<QByteArray> file = SystemdUnits::loadedFile(folders, item.label))
        return takenOverBy(item, folders, *file);
    return std::nullopt;
}

// Switches off what has no file of its own to move first: a launchd agent,
// whose stop lasts the session, or a package's unit the user switched on,
// whose file stays with the package. Says what did not happen; nothing
// when it is off. launchd refuses an agent that was not loaded, so its
// answer says nothing. systemctl is not taken at its word, whether it failed
// or said it was done: whether a link still switches the unit on, and
// whether it still runs, is read back.
std::optional<LaunchItemsModel::StopFailure> switchOffInPlace(const LaunchItem &item)
{
    if (item.source == LaunchItem::Source::launchd) {
        (void)LaunchItemScanner::run(
            Locations::system(QStringLiteral("/bin/launchctl")),
            {QStringLiteral("bootout"), QStringLiteral("gui/") + QString::number(getuid()), item.url});
        return std::nullopt;
    }
    const std::optional<QString> failure = UserUnits::switchOff(item.label, LaunchItemScanner::run);
    if (anyThere(item.enablement))
        return LaunchItemsModel::StopFailure{
            item.id(), item.owner, failure.value_or(QStringLiteral("o systemctl disse que sim, mas ele continua ligado")),
            LaunchItemsModel::StopFailure::Kind::notSwitchedOff};
    return stillRunning(item, false, failure);
}

// What follows the move of a user's unit file to the Trash: it is switched
// off and stopped, unless another copy of it loads in its place. systemctl
// takes away the links named after a unit whose file is gone; links it
// leaves (it failed) name that file alone and start nothing.
std::optional<LaunchItemsModel::StopFailure> switchOffMovedUnit(const LaunchItem &item)
{
    const UserUnits::Moved moved = UserUnits::switchOffMoved(item.label, LaunchItemScanner::run);
    if (moved.loaded)
        return takenOverBy(item, SystemdUnits::userFolders(), *moved.loaded);
    return stillRunning(item, false, moved.failure);
}

// What follows the move of an autostart entry to the Trash: the processes
// the scan saw running its program are stopped, each held to what was
// listed (pid, start, owner, program). One that could not be stopped runs
// on until the session ends; one that now runs another program, or hides
// which, may.
std::optional<LaunchItemsModel::StopFailure> stopEntryProcesses(const LaunchItem &item)
{
    using Result = ProcessStopper::Result;
    bool runs = false;
    bool mayRun = false;
    for (const Result result : ProcessStopper::stopAll(item.processes)) {
        switch (result) {
        case Result::ended: case Result::killed: case Result::gone: break;
        case Result::changed: case Result::hidden: mayRun = true; break;
        case Result::sent: case Result::refused: case Result::failed: runs = true; break;
        }
    }
    if (!runs && !mayRun)
        return std::nullopt;
    return LaunchItemsModel::StopFailure{item.id(), item.owner,
                                         runs ? QStringLiteral("continua rodando até você sair da sessão")
                                              : QStringLiteral("pode continuar rodando até você sair da sessão"),
                                         LaunchItemsModel::StopFailure::Kind::mayRun};
}

// What follows the move of an autostart entry whose program runs in
// processes that cannot be told apart from ones the user started by hand:
// none is ended, and the page says so.
std::optional<LaunchItemsModel::StopFailure> keepsRunning(const LaunchItem &item)
{
    return LaunchItemsModel::StopFailure{item.id(), item.owner,
                                         QStringLiteral("continua rodando até você sair da sessão"),
                                         LaunchItemsModel::StopFailure::Kind::mayRun};
}

// What the row says a broken item is; "" for one that is not.
QString brokenText(LaunchItem::Fault fault)
{
    using Fault = LaunchItem::Fault;
    switch (fault) {
    case Fault::none: break;
    case Fault::programGone: return QStringLiteral("app não existe mais");
    case Fault::commandMalformed: return QStringLiteral("comando mal escrito");
    case Fault::programFolder: return QStringLiteral("aponta pra uma pasta");
    case Fault::unknownFieldCode: return QStringLiteral("comando com código desconhecido");
    case Fault::noCommand: return QStringLiteral("sem comando");
    case Fault::notAProgram: return QStringLiteral("não aponta pra um programa");
    case Fault::notExecutable: return QStringLiteral("programa sem permissão pra rodar");
    }
    return {};
}

// A shared unit is switched off by the administrator step, as root, just
// after its file goes to the Trash; systemctl's answer stays with it.
bool switchedOffByMover(const LaunchItem &item)
{
    return item.source == LaunchItem::Source::systemd && item.domain != LaunchItem::Domain::user;
}

// What is true of a shared unit once the administrator step moved its
// file: whether another copy of it loads in its place (links left behind
// switch it on only then: systemd takes a link by its name, and the moved
// file was the one it loaded) and, when none does, whether it still runs:
// a system service, in the system; one switched off for every user (which
// that step does not stop), in this user's session.
std::optional<LaunchItemsModel::StopFailure> readBackShared(const LaunchItem &item)
{
    const bool system = item.domain == LaunchItem::Domain::daemon;
    if (std::optional<LaunchItemsModel::StopFailure> taken =
            takenOver(item, system ? SystemdUnits::systemFolders() : SystemdUnits::userFolders()))
        return taken;
    return stillRunning(item, system, std::nullopt);
}

// "Não deu pra desligar “a” e “b”: why." for each reason, in order of the
// first item that gave it; for a service switched off that may still run,
// "“a” não abre mais sozinho, mas why."; for one another copy took over,
// "“a” volta a ser o why."
QString notSwitchedOffText(const QList<LaunchItemsModel::StopFailure> &failures)
{
    using Kind = LaunchItemsModel::StopFailure::Kind;
    QList<std::pair<int, QString>> reasons;
    QHash<std::pair<int, QString>, QStringList> names;
    for (const LaunchItemsModel::StopFailure &failure : failures) {
        const std::pair<int, QString> key{int(failure.kind), failure.why};
        if (!names.contains(key))
            reasons << key;
        names[key] << QStringLiteral("“") + outsideText(failure.name) + QStringLiteral("”");
    }
    QStringList sentences;
    for (const auto &key : std::as_const(reasons)) {
        QStringList list = names.value(key);
        const QString last = list.takeLast();
        const bool one = list.isEmpty();
        const QString joined = one ? last : list.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
        switch (Kind(key.first)) {
        case Kind::notSwitchedOff:
            sentences << QStringLiteral("Não deu pra desligar ") + joined + QStringLiteral(": ") + key.second
                    + QLatin1Char('.');
            break;
        case Kind::mayRun:
            sentences << joined + (one ? QStringLiteral(" não abre mais sozinho, mas ")
                                       : QStringLiteral(" não abrem mais sozinhos, mas "))
                    + key.second + QLatin1Char('.');
            break;
        case Kind::takenOver:
            sentences << joined + (one ? QStringLiteral(" volta a ser o ") : QStringLiteral(" voltam a ser os "))
                    + key.second + QLatin1Char('.');
            break;
        }
    }
    return sentences.join(QLatin1Char(' '));
}

// Whether removing the item moves files with the administrator password:
// its own when it is shared, the shared entries it overrides otherwise.
bool asksPassword(const LaunchItem &item)
{
    return item.removable && item.enablement.isEmpty()
           && (item.domain != LaunchItem::Domain::user || !item.shadowed.isEmpty());
}

QList<QVariantMap> rowsOf(const QList<LaunchItem> &items)
{
    QList<QVariantMap> maps;
    for (const LaunchItem &item : items) {
        maps << QVariantMap{{QStringLiteral("id"), item.id()},
                            {QStringLiteral("url"), NativePath::url(item.nativePath())},
                            {QStringLiteral("label"), item.label},
                            {QStringLiteral("owner"), item.owner},
                            {QStringLiteral("domain"), domainRawValue(item.domain)},
                            {QStringLiteral("broken"), item.broken},
                            {QStringLiteral("brokenText"), brokenText(item.fault)},
                            {QStringLiteral("runsIndistinct"), item.runsIndistinct},
                            {QStringLiteral("runAtLoad"), item.runAtLoad},
                            {QStringLiteral("running"), item.running},
                            // Something of it runs now: what the dot and the removal dialog both say.
                            {QStringLiteral("runs"), item.running || item.runsIndistinct},
                            {QStringLiteral("removable"), item.removable},
                            {QStringLiteral("switchOffOnly"), !item.enablement.isEmpty()},
                            {QStringLiteral("asksPassword"), asksPassword(item)}};
    }
    return maps;
}

} // namespace

QUrl LaunchItemsModel::autostartFolder()
{
    return QUrl::fromLocalFile(Locations::config() + QStringLiteral("/autostart"));
}

int LaunchItemsModel::brokenCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const LaunchItem &i) { return i.broken; }));
}

int LaunchItemsModel::brokenAppsGone() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const LaunchItem &i) { return i.fault == LaunchItem::Fault::programGone; }));
}

int LaunchItemsModel::brokenAskingPassword() const
{
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const LaunchItem &i) { return i.broken && asksPassword(i); }));
}

LaunchItemsModel::LaunchItemsModel(QObject *parent) : QObject(parent)
{
    connect(this, &LaunchItemsModel::itemsChanged, this, [this] { m_itemList.setRows(rowsOf(m_items)); });
    connect(m_trashJob, &TrashJob::finished, this, [this](const TrashJob::Report &report) {
        QList<std::pair<QString, QByteArrayList>> considered; // id, and what is there while it starts
        for (const LaunchItem &entry : std::as_const(m_items))
            if (m_considering.contains(entry.id()))
                considered.append({entry.id(), entry.enablement.isEmpty() ? QByteArrayList{entry.nativePath()}
                                                                          : entry.enablement});
        // The shared units whose file the administrator step moved, having
        // switched them off as root: what that did is read back.
        const QSet<QString> moved = TrashJob::movedKeys(report.items);
        QList<LaunchItem> movedUnits;
        for (const LaunchItem &unit : std::as_const(m_switchedByMover))
            if (moved.contains(unit.id()))
                movedUnits << unit;
        // What is gone is looked up off the GUI thread too.
        const QFuture<Looked> looked = QtConcurrent::run([considered, movedUnits] {
            Looked found;
            for (const auto &[id, paths] : considered)
                if (std::none_of(paths.begin(), paths.end(),
                                 [](const QByteArray &path) { return CandidateCheck::stillThere(path); }))
                    found.gone.insert(id);
            for (const LaunchItem &unit : movedUnits)
                if (std::optional<StopFailure> failure = readBackShared(unit))
                    found.readBack << *failure;
            return found;
        });
        whenDone(looked, this, [this, report](const Looked &found) { finishRemoval(report, found); });
    });
}

void LaunchItemsModel::scan()
{
    ++m_started;
    if (!m_scanning) {
        m_scanning = true;
        emit scanningChanged();
    }
    whenDone(QtConcurrent::run(&LaunchItemScanner::scan), this, [this](const QList<LaunchItem> &items) { apply(items); });
}

void LaunchItemsModel::reread()
{
    if (!m_scanned || m_scanning || m_removing)
        return;
    const quint64 reading = ++m_started;
    whenDone(QtConcurrent::run(&LaunchItemScanner::scan), this, [this, reading](const QList<LaunchItem> &items) {
        if (reading != m_started || m_scanning || m_removing || items == m_items)
            return;
        m_items = items;
        emit itemsChanged();
    });
}

void LaunchItemsModel::apply(const QList<LaunchItem> &items)
{
    if (items != m_items) {
        m_items = items;
        emit itemsChanged();
    }
    if (m_scanning) {
        m_scanning = false;
        emit scanningChanged();
    }
    if (!m_scanned) {
        m_scanned = true;
        emit scannedChanged();
    }
}

void LaunchItemsModel::remove(const LaunchItem &item)
{
    Events::post(Events::eat);
    removeItems({item}, {item.id()});
}

void LaunchItemsModel::remove(const QString &id)
{
    for (const LaunchItem &item : std::as_const(m_items)) {
        if (item.id() == id) {
            remove(LaunchItem(item));
            return;
        }
    }
}

void LaunchItemsModel::removeAllBroken()
{
    Events::post(Events::eat);
    QList<LaunchItem> broken;
    QStringList every;
    for (const LaunchItem &item : std::as_const(m_items)) {
        if (item.broken)
            broken << item;
        every << item.id();
    }
    // Entries deleted elsewhere since the scan leave with the broken ones.
    removeItems(broken, every);
}

void LaunchItemsModel::removeItems(const QList<LaunchItem> &items, const QStringList &consider)
{
    if (m_removing)
        return;
    // A service is switched off only once its file is in the Trash: one
    // whose file stays is left as it was, the file's reason told. What has
    // no file of its own to move (a package's unit the user switched on, a
    // launchd agent) is switched off first; the shared units are switched
    // off by the administrator step itself (what it did is read back once
    // it is over).
    auto stops = std::make_shared<StopFailures>();
    m_switchedByMover.clear();
    TrashJob::Plan plan;
    const auto folderOf = [](const QByteArray &path) { return path.left(path.lastIndexOf('/')); };
    const auto told = [stops](std::optional<StopFailure> (*step)(const LaunchItem &), const LaunchItem &item) {
        return [stops, step, item] {
            if (std::optional<StopFailure> failure = step(item))
                stops->failed.append(*failure);
        };
    };
    for (const LaunchItem &item : items) {
        if (!item.removable) {
            stops->failed.append({item.id(), item.owner, QStringLiteral("é de um pacote do sistema")});
            continue;
        }
        const QByteArray path = item.nativePath();
        const bool shared = item.domain != LaunchItem::Domain::user;
        if (item.source == LaunchItem::Source::launchd ? !shared : !item.enablement.isEmpty())
            plan.before.append(told(switchOffInPlace, item));
        else if (item.source == LaunchItem::Source::autostart && !item.processes.isEmpty())
            plan.whenMoved.insert(path, told(stopEntryProcesses, item));
        else if (item.source == LaunchItem::Source::autostart && item.runsIndistinct)
            plan.whenMoved.insert(path, told(keepsRunning, item));
        else if (switchedOffByMover(item))
            m_switchedByMover << item;
        else if (item.source == LaunchItem::Source::systemd)
            plan.whenMoved.insert(path, told(switchOffMovedUnit, item));
        // Switched on by the user, its file a package's: switching it off
        // is all there is to do.
        if (!item.enablement.isEmpty())
            continue;
        // The shared entries of its name that it overrides go with it, by
        // the administrator; a user's entry leaves only once they are gone,
        // or the shared ones would start again at the next log-in.
        for (const QByteArray &other : item.shadowed)
            plan.candidates.append({folderOf(other), other, true, {}});
        const SearchRoot folder = item.folder.path.isEmpty() ? SearchRoot(folderOf(path)) : item.folder;
        plan.candidates.append({folder, path, shared, shared ? QByteArrayList{} : item.shadowed, item.seen});
    }
    m_stopFailures = stops;
    m_considering = consider;
    m_asked.clear();
    for (const LaunchItem &item : items)
        m_asked << item.id();
    ++m_started;
    m_removing = true;
    emit removingChanged();
    m_trashJob->start(std::move(plan));
}

void LaunchItemsModel::finishRemoval(const TrashJob::Report &report, const Looked &found)
{
    const QSet<QString> &gone = found.gone;
    QList<TrashJob::Item> stayed;
    for (const TrashJob::Item &item : report.items)
        if (TrashJob::stayed(item))
            stayed.append(item);
    // A service switched off that may still run, or taken over by another
    // copy, is told whether or not its row leaves; one not switched off
    // only while it stays.
    QList<StopFailure> notSwitchedOff;
    for (const StopFailure &failure : std::as_const(m_stopFailures->failed))
        if (failure.kind != StopFailure::Kind::notSwitchedOff || !gone.contains(failure.id))
            notSwitchedOff.append(failure);
    // A shared unit's file went to the Trash either way.
    notSwitchedOff += found.readBack;
    // An entry already gone when the job came to it (moved by another page
    // since the list was read) went nowhere by this removal: said so.
    QSet<QString> missing;
    for (const TrashJob::Item &item : report.items)
        if (item.outcome == Trash::Outcome::Missing)
            missing.insert(NativePath::key(item.path));
    QStringList alreadyGone;
    RunOutcome outcome = JobOutcome::stopped(report.admin);
    for (const QString &id : std::as_const(m_asked)) {
        if (missing.contains(id) && gone.contains(id))
            alreadyGone << QStringLiteral("“") + outsideText(id.mid(id.lastIndexOf(QLatin1Char('/')) + 1))
                    + QStringLiteral("” já não existia.");
        else
            ++(gone.contains(id) ? outcome.moved : outcome.stayed);
    }
    QStringList parts;
    for (const QString &part : {TrashJob::leftInPlaceText(stayed, report.admin), notSwitchedOffText(notSwitchedOff),
                                alreadyGone.join(QLatin1Char(' '))})
        if (!part.isEmpty())
            parts << part;
    outcome.stayedText = parts.join(QLatin1Char(' '));
    // A service left running is a reason of its own.
    if (notSwitchedOff.isEmpty())
        JobOutcome::tellWhy(outcome, stayed, report.admin);
    m_outcome = outcome;
    m_items.removeIf([&gone](const LaunchItem &entry) { return gone.contains(entry.id()); });
    m_considering.clear();
    m_asked.clear();
    m_stopFailures.reset();
    m_switchedByMover.clear();
    m_removing = false;
    // A removal always tells its readers, whatever left the list.
    emit itemsChanged();
    emit removingChanged();
}

ActivityReport LaunchItemsModel::activityReport() const
{
    if (m_scanning)
        return ActivityReport::searching(QStringLiteral("Lendo os itens de início"));
    ActivityReport r;
    // The page lists every service and warns of the broken ones: they are
    // what the reading found.
    if (m_scanned) {
        if (const int broken = brokenCount(); broken > 0)
            r.foundText = countText(broken, QStringLiteral("serviço quebrado"), QStringLiteral("serviços quebrados"));
    }
    return r;
}
