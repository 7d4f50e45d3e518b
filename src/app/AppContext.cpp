#include "AppContext.h"

#include "CarePlan.h"
#include "Trash.h"

AppContext::AppContext(const QStringList &arguments, ActivityDisplay &island, QObject *parent)
    : QObject(parent)
    , m_arguments(arguments)
    , m_root(arguments, Trash::hasFullDiskAccess())
    // The searches in the order they outrank one another; a removal or the
    // emptying outranks every search whatever its place.
    , m_feed({m_rastros.activitySource(), m_cleanup.activitySource(), m_uninstaller.activitySource(),
              m_duplicates.activitySource(), m_largeFiles.activitySource(), m_launchItems.activitySource(),
              m_storage.activitySource(), m_trashBin.activitySource()},
             island)
{
    m_iphone.loadCache();
    // The analysis ready reads as Smart Care's hero does: a deleted
    // application's cache is junk and a leftover, and counts once.
    m_feed.setTickedTotal([this] { return CarePlan::of(m_cleanup, m_uninstaller).total(); });
    connect(&m_feed, &ActivityFeed::atividadeChanged, &m_root, [this] { m_root.setAtividade(m_feed.atividade()); });
    m_root.setAtividade(m_feed.atividade());
    // The palette offers an uninstall per installed application once the
    // list has loaded.
    connect(&m_root, &RootController::paletteOpenChanged, this, [this] {
        if (m_root.paletteOpen() && m_uninstaller.apps().isEmpty())
            m_uninstaller.loadApps();
    });
}
