#include "TrashJob.h"

#include "CandidateCheck.h"
#include "CountText.h"
#include "FreedesktopTrash.h"
#include "Later.h"
#include "Locations.h"
#include "NativePath.h"
#include "OutsideText.h"
#include "PoolPriority.h"
#include "Scanner.h"
#include "TrashProblem.h"

#include <QFile>
#include <QHash>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString refusalOf(CandidateCheck::Verdict verdict)
{
    switch (verdict) {
    // A folder the search went through, swapped for a link, is as much the
    // searched folder changed as the one it started from.
    case CandidateCheck::Verdict::LinkedFolder:
    case CandidateCheck::Verdict::RootChanged: return QStringLiteral("a pasta procurada mudou desde a busca");
    case CandidateCheck::Verdict::OtherDevice: return QStringLiteral("uma pasta no caminho é de outro disco");
    case CandidateCheck::Verdict::OutsideRoot: return QStringLiteral("está fora da pasta procurada");
    case CandidateCheck::Verdict::Unreachable: return QStringLiteral("não deu pra conferir o caminho");
    case CandidateCheck::Verdict::Ok: case CandidateCheck::Verdict::Missing: break;
    }
    return {};
}

// The last look at one candidate: its path from the root again, then the
// caller's own check. An item with its outcome when it must not move; else
// nothing, and `reach` holds the open folder to move it from. A candidate
// known by its digest leaves holding what the look found as `seen`.
std::optional<TrashJob::Item> lastLook(TrashJob::Candidate &candidate, const TrashJob::Check &check,
                                      CandidateCheck::Result &reach)
{
    reach = CandidateCheck::check(candidate.root, candidate.path);
    if (reach.verdict == CandidateCheck::Verdict::Missing)
        return TrashJob::Item{candidate.path, Trash::Outcome::Missing, 0, {}};
    if (reach.verdict != CandidateCheck::Verdict::Ok) {
        qWarning("not moved to the Trash: %s (stopped at %s)", candidate.path.constData(), reach.at.constData());
        return TrashJob::Item{candidate.path, Trash::Outcome::Refused, 0, refusalOf(reach.verdict)};
    }
    // The entry itself, never followed: one put in its place since the
    // scan, or a file rewritten since, is not what the user saw. The move
    // looks again at the rename itself; this look spares the caller's check
    // and the measuring an item that already changed.
    if (candidate.seen || candidate.seenDigest) {
        struct stat st {};
        if (fstatat(reach.folder.get(), reach.name.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
            return errno == ENOENT ? TrashJob::Item{candidate.path, Trash::Outcome::Missing, 0, {}}
                                   : TrashJob::Item{candidate.path, Trash::Outcome::Refused, 0,
                                                    refusalOf(CandidateCheck::Verdict::Unreachable)};
        if (!candidate.seen && ItemIdentity::of(st).digest() == *candidate.seenDigest)
            candidate.seen = ItemIdentity::of(st);
        if (!candidate.seen || !candidate.seen->sameAs(st))
            return TrashJob::Item{candidate.path, Trash::Outcome::Refused, 0, QStringLiteral("mudou desde a busca")};
    }
    // What the password would not move either is never offered to it.
    if (Trash::lockedInAt(reach.folder.get(), reach.name, candidate.path))
        return TrashJob::Item{candidate.path, Trash::Outcome::Refused, 0, TrashJob::lockedInText()};
    if (check) {
        if (std::optional<QString> why = check(candidate.path))
            return TrashJob::Item{candidate.path, Trash::Outcome::Refused, 0, *why};
    }
    return std::nullopt;
}

// Moves a candidate that passed its last look, through the folder that look
// opened, held to what its finder saw up to the rename itself.
TrashJob::Item moveReached(const TrashJob::Candidate &candidate, const CandidateCheck::Result &reach, bool measure,
                           const Trash::Movers &movers)
{
    const qint64 bytes = measure ? Scanner::allocatedSizeAt(reach.folder.get(), reach.name) : 0;
    Trash::MoveError why;
    const Trash::Outcome outcome =
        Trash::moveAt(reach.folder.get(), reach.name, candidate.path, &why, movers, candidate.seen);
    if (outcome == Trash::Outcome::Moved)
        return TrashJob::Item{candidate.path, outcome, 0, {}, bytes};
    if (why.changed) {
        qWarning("not moved to the Trash: %s (changed since the search%s)", candidate.path.constData(),
                 why.replacementInTrash ? ", what stood in its place is in the Trash" : "");
        return TrashJob::Item{candidate.path, outcome, 0,
                              why.replacementInTrash
                                  ? QStringLiteral("mudou desde a busca, e o que estava no lugar foi pra Lixeira")
                                  : QStringLiteral("mudou desde a busca")};
    }
    if (why.holdsMount) {
        qWarning("not moved to the Trash: %s (something is mounted inside it)", candidate.path.constData());
        return TrashJob::Item{candidate.path, outcome, why.posixCode, TrashJob::mountInsideText()};
    }
    if (why.ownership != Ownership::Found::Nothing) {
        qWarning("not moved to the Trash: %s (%s)", candidate.path.constData(),
                 why.ownership == Ownership::Found::OtherAccount     ? "another account's entry is inside it"
                 : why.ownership == Ownership::Found::OthersMayWrite ? "another account may write in a folder of it"
                                                                     : "a folder inside it could not be listed");
        return TrashJob::Item{candidate.path, outcome, why.posixCode, TrashJob::ownershipText(why.ownership)};
    }
    if (why.rootsFolder)
        return TrashJob::Item{candidate.path, outcome, why.posixCode, TrashJob::rootsFolderText()};
    if (why.trashState != FreedesktopTrash::State::Usable) {
        qWarning("not moved to the Trash: %s (the Trash %s cannot take it: %s)", candidate.path.constData(),
                 why.trash.constData(), strerror(why.posixCode));
        return TrashJob::Item{candidate.path, outcome, why.posixCode,
                              TrashProblem::why(why.trashState, why.posixCode, why.trash, why.trashPart)};
    }
    if (why.unjournaled) {
        qWarning("not moved to the Trash: %s (the move could not be written down: %s)", candidate.path.constData(),
                 strerror(why.posixCode));
        return TrashJob::Item{candidate.path, outcome, why.posixCode, TrashProblem::unjournaled(why.posixCode)};
    }
    return TrashJob::Item{candidate.path, outcome, why.posixCode, {}};
}

// A candidate that passed its last look that the plain move would leave by
// its own rules (a disk mounted inside, another account's entry, a folder
// others may write in), turned down with the move's words; nullopt when
// none stands in the way.
std::optional<TrashJob::Item> ruleRefusal(const TrashJob::Candidate &candidate, const CandidateCheck::Result &reach)
{
    const std::optional<Trash::MoveError> why = Trash::refusalAt(reach.folder.get(), reach.name, candidate.path);
    if (!why)
        return std::nullopt;
    if (why->holdsMount)
        return TrashJob::Item{candidate.path, Trash::Outcome::Refused, 0, TrashJob::mountInsideText()};
    if (why->ownership != Ownership::Found::Nothing)
        return TrashJob::Item{candidate.path, Trash::Outcome::Refused, 0, TrashJob::ownershipText(why->ownership)};
    return std::nullopt;
}

// What the administrator step is handed for a candidate that passed its
// last look: the item as its finder saw it, else as that look found it;
// nullopt when it is gone.
std::optional<Trash::AdminItem> adminItemOf(const TrashJob::Candidate &candidate, const CandidateCheck::Result &reach)
{
    if (candidate.seen)
        return Trash::AdminItem{candidate.root, candidate.path, *candidate.seen};
    struct stat st {};
    if (fstatat(reach.folder.get(), reach.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return Trash::AdminItem{candidate.root, candidate.path, ItemIdentity::of(st)};
}

// An item handed to the mover, as the mover says it ended. One it never
// reached keeps needing the administrator, which the step's outcome explains;
// one it held back for another that stayed is told by `heldBack`.
void settle(TrashJob::Item &item, const AdminMover::Outcome &outcome, const Trash::AdminResult &admin,
            const QString &heldBack)
{
    using AdminMover::Verdict;
    const auto refused = [&item](const QString &why) {
        item.outcome = Trash::Outcome::Refused;
        item.refusal = why;
    };
    item.posixCode = 0;
    switch (outcome.verdict) {
    case Verdict::Moved:
        item.outcome = Trash::Outcome::Moved;
        item.unitFileRemains = outcome.unitFileRemains;
        break;
    case Verdict::Missing: item.outcome = Trash::Outcome::Missing; break;
    case Verdict::Changed: refused(QStringLiteral("mudou desde a busca")); break;
    case Verdict::Displaced:
        refused(QStringLiteral("saiu do lugar, mas outro programa o levou pra outra pasta durante a mudança"));
        break;
    case Verdict::LinkedFolder: refused(refusalOf(CandidateCheck::Verdict::LinkedFolder)); break;
    case Verdict::OtherDevice: refused(refusalOf(CandidateCheck::Verdict::OtherDevice)); break;
    case Verdict::OutsideRoot: refused(refusalOf(CandidateCheck::Verdict::OutsideRoot)); break;
    case Verdict::RootChanged: refused(refusalOf(CandidateCheck::Verdict::RootChanged)); break;
    case Verdict::NotAllowed: refused(QStringLiteral("fica fora das pastas em que o admin pode mexer")); break;
    case Verdict::NotReadable: refused(QStringLiteral("tem partes que só o admin pode ler")); break;
    case Verdict::OtherAccount: refused(TrashJob::ownershipText(Ownership::Found::OtherAccount)); break;
    case Verdict::OthersMayWrite: refused(TrashJob::ownershipText(Ownership::Found::OthersMayWrite)); break;
    case Verdict::LockedIn: refused(TrashJob::lockedInText()); break;
    case Verdict::HeldBack: refused(heldBack); break;
    case Verdict::TooDeep: refused(QStringLiteral("tem pastas demais uma dentro da outra")); break;
    case Verdict::TooMany: refused(QStringLiteral("são itens demais pra mover juntos com a senha de admin")); break;
    case Verdict::HoldsMount:
        item.outcome = Trash::Outcome::Failed;
        item.refusal = TrashJob::mountInsideText();
        break;
    case Verdict::TrashBusy:
        item.outcome = Trash::Outcome::Failed;
        item.refusal = QStringLiteral("a Lixeira estava travada por outro programa");
        break;
    case Verdict::TrashUnusable:
        item.outcome = Trash::Outcome::Failed;
        // Found before asking, or by the mover as root.
        item.refusal = admin.trashState != FreedesktopTrash::State::Usable
                           ? TrashProblem::why(admin.trashState, admin.trashError, FreedesktopTrash::homeTrash(),
                                               admin.trashPart)
                           : TrashProblem::refusedByMover();
        break;
    case Verdict::Failed:
        item.outcome = Trash::Outcome::Failed;
        item.posixCode = outcome.error;
        // Not written down before asking: nothing was asked.
        if (admin.journalError != 0)
            item.refusal = TrashProblem::unjournaled(admin.journalError);
        break;
    case Verdict::NotRun: break;
    }
}

// How the administrator step ended, as the report tells it: one that asked
// nothing for want of its journal is no password step, and its items say
// why they stayed as a plain move's do.
std::optional<Trash::AdminOutcome> askedOf(const Trash::AdminResult &admin)
{
    if (admin.journalError != 0)
        return std::nullopt;
    return admin.outcome;
}

// Runs what follows a candidate's move (Plan::whenMoved), only once that
// candidate is in the Trash.
void settled(const TrashJob::Plan &plan, const TrashJob::Item &item)
{
    if (item.outcome != Trash::Outcome::Moved)
        return;
    if (const auto then = plan.whenMoved.constFind(item.path); then != plan.whenMoved.cend())
        (*then)();
}

// A plan whose administrator items go first, its steps done. Every
// candidate is looked at first; what needs the administrator goes next, in
// one prompt; then the others, each looked at again just before it moves.
// All or none, one turned down keeps all the others where they are, a
// password not given or an item the mover leaves by its rules keeps the
// rest in place, and the first that stays keeps back those after it.
// Administrator first, only a step that moved none of its items while one
// stayed keeps the rest in place.
TrashJob::Report performAdminFirst(const TrashJob::Plan &plan, const Trash::Movers &movers,
                                   const std::function<bool()> &stopped)
{
    using Item = TrashJob::Item;
    const bool whole = !plan.allOrNone.isEmpty();
    const QString &keptWords = whole ? plan.allOrNone : plan.adminFirst;
    TrashJob::Report report;
    QList<TrashJob::Candidate> candidates = plan.candidates;
    QList<qsizetype> forAdmin; // indexes of the candidates the administrator moves
    QList<Trash::AdminItem> adminItems;
    QList<qsizetype> plain;
    bool held = false;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        CandidateCheck::Result reach;
        std::optional<Item> stop = lastLook(candidates[i], plan.check, reach);
        std::optional<Trash::AdminItem> admin;
        if (!stop && (candidates[i].adminOnly || Trash::needsAdminAt(reach.folder.get(), reach.name))) {
            admin = adminItemOf(candidates[i], reach);
            if (!admin)
                stop = Item{candidates[i].path, Trash::Outcome::Missing, 0, {}};
        } else if (!stop && whole) {
            // What the plain move would leave by its rules is known now,
            // before anything of the list moves (the mover looks at its own
            // items the same way before it moves any).
            stop = ruleRefusal(candidates[i], reach);
        }
        if (stop) {
            held = held || (whole && TrashJob::stayed(*stop));
            report.items.append(*stop);
            continue;
        }
        report.items.append(Item{candidates[i].path, Trash::Outcome::NeedsAdmin, 0, {}});
        if (admin) {
            forAdmin.append(i);
            adminItems.append(std::move(*admin));
        } else {
            plain.append(i);
        }
    }
    const auto keepBack = [&](const QList<qsizetype> &indexes) {
        for (qsizetype i : indexes)
            report.items[i] = Item{candidates[i].path, Trash::Outcome::Refused, 0, keptWords};
    };
    if (held || stopped() || (!forAdmin.isEmpty() && !plan.admin)) {
        keepBack(held || stopped() ? forAdmin + plain : plain);
        return report;
    }
    if (!forAdmin.isEmpty()) {
        const Trash::AdminResult admin = Trash::moveWithAdmin(adminItems, movers, whole);
        report.admin = askedOf(admin);
        bool moved = false;
        for (qsizetype n = 0; n < forAdmin.size(); ++n) {
            Item &item = report.items[forAdmin[n]];
            settle(item, admin.items.value(n), admin, plan.allOrNone);
            settled(plan, item);
            held = held || TrashJob::stayed(item);
            moved = moved || item.outcome == Trash::Outcome::Moved;
        }
        if (held && (whole || !moved)) {
            keepBack(plain);
            return report;
        }
    }
    for (qsizetype n = 0; n < plain.size(); ++n) {
        const qsizetype i = plain[n];
        CandidateCheck::Result reach;
        if (stopped()) {
            keepBack(plain.mid(n));
            return report;
        }
        const std::optional<Item> stop = lastLook(candidates[i], plan.check, reach);
        report.items[i] = stop ? *stop : moveReached(candidates[i], reach, plan.measure, movers);
        settled(plan, report.items[i]);
        if (whole && TrashJob::stayed(report.items[i])) {
            keepBack(plain.mid(n + 1));
            return report;
        }
    }
    return report;
}

// The plan in order; once `stopped` answers true no further item is tried
// and nothing is asked of the administrator.
TrashJob::Report performSteps(const TrashJob::Plan &plan, const Trash::Movers &movers,
                              const std::function<bool()> &stopped)
{
    using Item = TrashJob::Item;
    for (const TrashJob::Step &step : plan.before)
        step();
    if (!plan.allOrNone.isEmpty() || !plan.adminFirst.isEmpty())
        return performAdminFirst(plan, movers, stopped);

    TrashJob::Report report;
    report.items.reserve(plan.candidates.size());
    QList<qsizetype> forAdmin; // indexes into report.items
    QList<Trash::AdminItem> adminItems; // the same items, for the mover
    QList<qsizetype> waiting;  // candidates that wait for others to go
    for (TrashJob::Candidate candidate : plan.candidates) {
        if (stopped())
            return report;
        if (!candidate.after.isEmpty()) {
            waiting.append(report.items.size());
            report.items.append(Item{candidate.path, Trash::Outcome::Missing, 0, {}});
            continue;
        }
        CandidateCheck::Result reach;
        if (std::optional<Item> stop = lastLook(candidate, plan.check, reach))
            report.items.append(*stop);
        else if (candidate.adminOnly)
            report.items.append(Item{candidate.path, Trash::Outcome::NeedsAdmin, 0, {}});
        else
            report.items.append(moveReached(candidate, reach, plan.measure, movers));
        Item &last = report.items.last();
        if (last.outcome == Trash::Outcome::NeedsAdmin && (plan.admin || candidate.adminOnly)) {
            if (std::optional<Trash::AdminItem> item = adminItemOf(candidate, reach)) {
                forAdmin.append(report.items.size() - 1);
                adminItems.append(std::move(*item));
            } else {
                last = Item{candidate.path, Trash::Outcome::Missing, 0, {}};
            }
        }
        settled(plan, last);
    }

    if (!forAdmin.isEmpty() && !stopped()) {
        const Trash::AdminResult admin = Trash::moveWithAdmin(adminItems, movers);
        report.admin = askedOf(admin);
        for (qsizetype n = 0; n < forAdmin.size(); ++n) {
            settle(report.items[forAdmin[n]], admin.items.value(n), admin, plan.allOrNone);
            settled(plan, report.items[forAdmin[n]]);
        }
    }

    for (qsizetype i : std::as_const(waiting)) {
        if (stopped())
            return report;
        TrashJob::Candidate candidate = plan.candidates[i];
        Item &item = report.items[i];
        const bool othersGone = std::none_of(candidate.after.begin(), candidate.after.end(),
                                             [](const QByteArray &path) { return CandidateCheck::stillThere(path); });
        if (!othersGone)
            item = Item{candidate.path, Trash::Outcome::Refused, 0,
                        QStringLiteral("a entrada do sistema que ele desliga ficou")};
        else {
            CandidateCheck::Result reach;
            std::optional<Item> stop = lastLook(candidate, plan.check, reach);
            item = stop ? *stop : moveReached(candidate, reach, plan.measure, movers);
            settled(plan, item);
        }
    }
    return report;
}

// The plan, each item found gone looked at again once all the others are
// done: a name another program took away for a moment (its folder renamed
// and back) is no item gone, and leaving its list would hide a file that is
// there. One found again stays, as changed since the search.
TrashJob::Report perform(const TrashJob::Plan &plan, const Trash::Movers &movers, const std::function<bool()> &stopped)
{
    TrashJob::Report report = performSteps(plan, movers, stopped);
    for (qsizetype i = 0; i < report.items.size(); ++i) {
        TrashJob::Item &item = report.items[i];
        if (item.outcome != Trash::Outcome::Missing
            || !CandidateCheck::stillThere(plan.candidates[i].root, plan.candidates[i].path))
            continue;
        qWarning("not moved to the Trash: %s (gone at its last look, there again after it)", item.path.constData());
        item = TrashJob::Item{item.path, Trash::Outcome::Refused, 0, QStringLiteral("mudou desde a busca")};
    }
    return report;
}

// The quoted names of `items`, each followed by its folder where another
// of them quotes the same: the person can tell them apart.
QStringList quotedNames(const QList<TrashJob::Item> &items)
{
    QStringList names;
    QHash<QString, int> times;
    for (const TrashJob::Item &item : items)
        ++times[names.emplace_back(TrashJob::quotedName(item.path))];
    for (qsizetype i = 0; i < items.size(); ++i)
        if (times.value(names[i]) > 1)
            names[i] = TrashJob::placedName(items[i].path);
    return names;
}

} // namespace

TrashJob::TrashJob(QObject *parent)
    : QObject(parent)
    , m_stopped(std::make_shared<std::atomic<bool>>(false))
{
}

TrashJob::~TrashJob()
{
    // A model going away stops its move: the worker holds its own copy of
    // the plan, finishes the item in hand and tries no other.
    *m_stopped = true;
}

bool TrashJob::start(Plan plan)
{
    if (running())
        return false;
    m_running = true;
    auto move = [plan = std::move(plan), movers = m_movers, stopped = m_stopped] {
        return perform(plan, movers, [&stopped] { return stopped->load(); });
    };
    const QFuture<Report> moving = QtConcurrent::task(std::move(move)).withPriority(PoolPriority::userInitiated).spawn();
    whenDone(moving, this, [this](const Report &report) {
        // A new start() from a receiver must find the job idle.
        m_running = false;
        emit finished(report);
    });
    return true;
}

bool TrashJob::running() const
{
    return m_running;
}

void TrashJob::setMovers(Trash::Movers movers)
{
    m_movers = std::move(movers);
}

TrashJob::Report TrashJob::run(const Plan &plan, const Trash::Movers &movers)
{
    return perform(plan, movers, [] { return false; });
}

Trash::Result TrashJob::resultOf(const QList<Item> &items)
{
    Trash::Result result;
    for (const Item &item : items)
        Trash::record(result, item.outcome, QFile::decodeName(item.path));
    return result;
}

QSet<QString> TrashJob::movedKeys(const QList<Item> &items)
{
    QSet<QString> moved;
    for (const Item &item : items)
        if (item.outcome == Trash::Outcome::Moved)
            moved.insert(NativePath::key(item.path));
    return moved;
}

QSet<QString> TrashJob::goneKeys(const QList<Item> &items)
{
    QSet<QString> gone;
    for (const Item &item : items)
        if (!stayed(item))
            gone.insert(NativePath::key(item.path));
    return gone;
}

bool TrashJob::stayed(const Item &item)
{
    return item.outcome != Trash::Outcome::Moved && item.outcome != Trash::Outcome::Missing;
}

QString TrashJob::reasonOf(const Item &item, std::optional<Trash::AdminOutcome> admin)
{
    switch (item.outcome) {
    case Trash::Outcome::Moved: return {};
    case Trash::Outcome::Missing: return QStringLiteral("já não existia");
    case Trash::Outcome::Refused: return item.refusal;
    case Trash::Outcome::Failed:
        if (!item.refusal.isEmpty())
            return item.refusal;
        break;
    case Trash::Outcome::NeedsAdmin:
        if (admin && *admin != Trash::AdminOutcome::Done)
            return adminText(*admin);
        if (!item.refusal.isEmpty())
            return item.refusal;
        return QStringLiteral("sem permissão pra mover");
    case Trash::Outcome::Bloqueado: return QStringLiteral("sem permissão pra mover");
    }
    switch (item.posixCode) {
    case EBUSY: case ETXTBSY: return QStringLiteral("estava em uso");
    case EACCES: case EPERM: return QStringLiteral("sem permissão pra mover");
    case EROFS: return QStringLiteral("está num disco só de leitura");
    case ENOSPC: case EDQUOT: return QStringLiteral("faltou espaço no disco");
    case EXDEV: return QStringLiteral("está em outro disco");
    case ENOTSUP: return QStringLiteral("está num disco sem Lixeira");
    case ENAMETOOLONG: return QStringLiteral("o caminho é longo demais");
    case ENOENT: return QStringLiteral("já não existia");
    case EINVAL: return QStringLiteral("o disco não deixa mover sem o risco de substituir");
    default: return QStringLiteral("o sistema não deixou mover");
    }
}

QString TrashJob::placedName(const QByteArray &path)
{
    const QByteArray folder = path.left(std::max<qsizetype>(1, path.lastIndexOf('/')));
    return quotedName(path) + QStringLiteral(" em ")
           + outsideText(NativePath::shown(QFile::decodeName(folder), Locations::home()));
}

QString TrashJob::quotedName(const QByteArray &path)
{
    QString name = QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
    if (name.size() > 40)
        name = name.left(19) + QStringLiteral("…") + name.right(20);
    return QStringLiteral("“") + outsideText(name) + QStringLiteral("”");
}

QString TrashJob::lockedInText()
{
    return QStringLiteral("você não pode tirar da pasta em que está");
}

QString TrashJob::mountInsideText()
{
    return QStringLiteral("tem outro disco montado dentro");
}

QString TrashJob::rootsFolderText()
{
    return QStringLiteral("tem pastas do admin, que só saem com a senha de admin");
}

QString TrashJob::ownershipText(Ownership::Found found)
{
    switch (found) {
    case Ownership::Found::OtherAccount: return QStringLiteral("tem partes de outra conta");
    case Ownership::Found::OthersMayWrite: return QStringLiteral("tem pastas em que outras contas podem escrever");
    case Ownership::Found::Unlisted: return QStringLiteral("tem partes que não deu pra ler");
    case Ownership::Found::Nothing: break;
    }
    return {};
}

QString TrashJob::leftInPlaceText(const QList<Item> &stayed, std::optional<Trash::AdminOutcome> admin)
{
    if (stayed.isEmpty())
        return {};
    if (stayed.size() == 1)
        return quotedName(stayed[0].path) + QStringLiteral(" não foi pra Lixeira: ") + reasonOf(stayed[0], admin)
            + QLatin1Char('.');
    constexpr qsizetype named = 3;
    const QStringList names = quotedNames(stayed);
    QStringList parts;
    for (qsizetype i = 0; i < std::min(named, stayed.size()); ++i)
        parts << names[i] + QStringLiteral(" (") + reasonOf(stayed[i], admin) + QLatin1Char(')');
    const qsizetype rest = stayed.size() - parts.size();
    const QString last = rest > 0 ? QStringLiteral("mais ") + countText(rest) : parts.takeLast();
    return countText(stayed.size()) + QStringLiteral(" itens não foram pra Lixeira: ")
        + parts.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last + QLatin1Char('.');
}

QString TrashJob::adminText(Trash::AdminOutcome outcome)
{
    switch (outcome) {
    case Trash::AdminOutcome::Cancelled: return QStringLiteral("você cancelou a senha de admin");
    case Trash::AdminOutcome::Unavailable: return QStringLiteral("não deu pra pedir a senha de admin neste computador");
    case Trash::AdminOutcome::Failed: return QStringLiteral("o movimento com a senha de admin falhou");
    case Trash::AdminOutcome::Unfinished:
        return QStringLiteral("o movimento com a senha de admin parou no meio: o que foi pra Lixeira ainda tem pastas "
                              "do admin, que só o admin pode apagar");
    case Trash::AdminOutcome::Done: break;
    }
    return {};
}
