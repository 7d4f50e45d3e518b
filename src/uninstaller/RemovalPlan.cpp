/*
 * Turns found leftovers into a Trash job and reads the job's report back into leftovers. The plan
 * ties extra steps to some items: launch agents are unloaded before the move, and systemd units
 * are switched off after their own file has moved. Units that fail to switch off end up in a
 * shared list, from which their remaining links can be looked up and worded for the user. Report
 * entries are matched to leftovers by native path, and to the job's candidates by position.
 */
#include "RemovalPlan.h"

#include "CountText.h"
#include "OutsideText.h"
#include "SystemdUnits.h"
#include "Trash.h"
#include "UserUnits.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace RemovalPlan {

TrashJob::Plan of(const QList<Leftover> &items, const UnitsLeftOn &leftOn)
{
    // Cleaned because it is compared as text with each item's parent folder; only files right in
    // it match, not those in an "x.wants" folder below.
    const QString units = QDir::cleanPath(SystemdUnits::userFolders().own);
    TrashJob::Plan plan;
    plan.admin = true;
    for (const Leftover &item : items) {
        plan.candidates.append({item.root, item.nativePath(), false, {}, item.seen});
        if (item.url.contains(QLatin1String("/Library/LaunchAgents/")))
            plan.before.append([path = item.nativePath(), url = item.url] {
                if (!Trash::needsAdmin(path))
                    Trash::bootoutUserAgent(url);
            });
        // A user unit is switched off once its file is in the Trash, as
        // UserUnits alone decides; where systemctl failed (without a user
        // bus, say) its links stay, and the search again counts them.
        if (QFileInfo(item.url).path() == units)
            plan.whenMoved.insert(item.nativePath(), [unit = QFileInfo(item.url).fileName(), leftOn] {
                // The step holds its own share of the list, so the list outlives the caller; a
                // plan made without one drops the name.
                if (UserUnits::switchOffMoved(unit).failure && leftOn)
                    leftOn->append(unit);
            });
    }
    return plan;
}

QList<Leftover> linksLeft(const QString &unit)
{
    const SystemdUnits::Folders folders = SystemdUnits::userFolders();
    const SearchRoot root = SearchRoot::stamp(QFile::encodeName(folders.own));
    QList<Leftover> links;
    for (const QByteArray &path : SystemdUnits::ownLinks(folders, unit)) {
        struct stat st {};
        // lstat reads the link itself, so one whose target has already gone to the Trash is still
        // found; a path that cannot be read is skipped.
        if (lstat(path.constData(), &st) != 0)
            continue;
        Leftover link;
        link.url = QFile::decodeName(path);
        link.path = path;
        // Blocks are counted in units of 512 bytes: 8 of them make 4096.
        link.size = qint64(st.st_blocks) * 512;
        link.place = QStringLiteral("Serviço do usuário");
        link.reason =
            QStringLiteral("liga o serviço “") + outsideText(unit) + QStringLiteral("”, que o systemctl não desligou");
        link.defaultOn = true;
        link.root = root;
        link.seen = ItemIdentity::of(st);
        links.append(link);
    }
    return links;
}

QString unitsLeftOnText(const QStringList &units, const QList<Leftover> &links)
{
    QStringList named;
    for (const QString &unit : units)
        named << QStringLiteral("“") + outsideText(unit) + QStringLiteral("”");
    // The links set the noun and the last verb, the units only the pronoun: one link and two units
    // end in "o atalho que liga eles ficou".
    const bool one = links.size() == 1;
    return QStringLiteral("o systemctl não desligou ") + named.join(QStringLiteral(", ")) + QStringLiteral(", e ")
        + (one ? QStringLiteral("o atalho que liga") : countText(links.size()) + QStringLiteral(" atalhos que ligam"))
        + (units.size() == 1 ? QStringLiteral(" ele") : QStringLiteral(" eles"))
        + (one ? QStringLiteral(" ficou") : QStringLiteral(" ficaram"));
}

QList<Leftover> withRefusals(QList<Leftover> items, const QList<TrashJob::Item> &stayed, QSet<QString> &refused,
                             const QStringList &notTheirs)
{
    const auto byRule = [&notTheirs](const TrashJob::Item &item) {
        // A disk mounted inside counts whatever the outcome; other refusals need the Refused
        // outcome and a reason that is not empty.
        if (item.refusal == TrashJob::mountInsideText())
            return true;
        return item.outcome == Trash::Outcome::Refused && !item.refusal.isEmpty() && !notTheirs.contains(item.refusal);
    };
    for (Leftover &item : items)
        for (const TrashJob::Item &s : stayed)
            if (s.path == item.nativePath() && byRule(s)) {
                item.reason = s.refusal;
                item.defaultOn = false;
                item.refused = true;
                refused.insert(item.id());
            }
    return items;
}

QList<TrashJob::Candidate> blockedOf(const TrashJob::Report &report, const QList<TrashJob::Candidate> &candidates)
{
    QList<TrashJob::Candidate> blocked;
    // Entry i of the report answers for candidate i, so a reordered list would pick the wrong
    // ones; with 3 entries and 5 candidates only the first 3 are looked at.
    for (qsizetype i = 0; i < report.items.size() && i < candidates.size(); ++i)
        if (report.items[i].outcome == Trash::Outcome::Bloqueado)
            blocked.append(candidates[i]);
    return blocked;
}

QSet<QString> adminNeeded(const QList<Leftover> &leftovers)
{
    QSet<QString> ids;
    for (const Leftover &item : leftovers)
        if (Trash::needsAdmin(item.nativePath()) && !Trash::lockedIn(item.nativePath()))
            ids.insert(item.id());
    return ids;
}

} // namespace RemovalPlan
