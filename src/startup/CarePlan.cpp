/*
 * Splits the ticked junk and leftovers into sums that share no path: junk at or below a leftover
 * is set aside first, and only the junk that remains can then take leftovers out of their sum.
 */
#include "CarePlan.h"

namespace {

// Whether `path` or one of the folders above it is in `paths`.
bool atOrBelow(const QByteArray &path, const QSet<QByteArray> &paths)
{
    if (paths.contains(path))
        return true;
    // Cuts at whole components from the right: "/a/b/c" tries "/a/b", then "/a", and stops before
    // the root.
    for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1))
        if (paths.contains(path.left(slash)))
            return true;
    return false;
}

} // namespace

CarePlan CarePlan::of(const CleanupModel &cleanup, const UninstallerModel &uninstaller)
{
    // What the orphan removal will move: nothing the rules hold back.
    const QList<Leftover> leftovers = uninstaller.selectedOrphanItems();
    const QList<JunkItem> junk =
        cleanup.phase() == CleanupModel::Phase::Ready ? cleanup.selectedItems() : QList<JunkItem>();

    CarePlan plan;
    QSet<QByteArray> leftoverPaths;
    for (const Leftover &item : leftovers)
        leftoverPaths.insert(item.nativePath());
    QSet<QByteArray> junkPaths;
    for (const JunkItem &item : junk) {
        // A path ticked on both sides must stay out of junkPaths, or its bytes would be missing
        // from both sums.
        if (atOrBelow(item.nativePath(), leftoverPaths))
            plan.junkLeftToLeftovers.insert(item.id);
        else
            junkPaths.insert(item.nativePath());
    }
    if (!junk.isEmpty())
        plan.junkBytes = cleanup.selectedSizeWithout(plan.junkLeftToLeftovers);
    for (const Leftover &item : leftovers)
        if (!atOrBelow(item.nativePath(), junkPaths))
            plan.leftoverBytes += item.size;
    return plan;
}
