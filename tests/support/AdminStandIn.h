#pragma once

#include "AdminMover.h"
#include "Trash.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// Stand-ins for the administrator step (Trash::Movers::admin), over the very
// list the application hands pkexec.
namespace AdminStandIn {

// The list as the mover reads it; an empty one when it is not well formed.
AdminMover::Request requestOf(const QByteArray &input);

// The items' paths, in order.
QByteArrayList pathsOf(const QByteArray &input);

// The list in words for a test's log: "move" and each item's path, joined
// by "; ".
QByteArray describe(const QByteArray &input);

// The report of a mover that did its work elsewhere (a test removed what
// it lets go): each item moved when it is gone, else failed; the status
// the mover would end with.
Trash::AdminRun reportGone(const QByteArray &input);

// A copy of the account database in which the account `uid` has the home
// `home`, for as long as it lives: what the mover reads its caller's home
// from, bound over /etc/passwd in mounts of the mover's own.
class Accounts
{
public:
    Accounts(uid_t uid, const QString &home);
    QString path() const { return m_dir.filePath(QStringLiteral("passwd")); }

private:
    QTemporaryDir m_dir;
};

// A file or folder of the test bound over a fixed path of the system.
struct Bind {
    QString source;
    QString target;
};

// The tool that runs a program in mounts of its own (in-own-mounts), and
// the mover itself.
QString inOwnMounts();
QString mover();

// Runs the real mover as pkexec starts it for `caller` (only PKEXEC_UID in
// its environment), in mounts of its own where the account database gives
// `caller` the home `home` and each of `binds` stands over its path. Its exit
// status (125: the mounts could not be made) and its report.
Trash::AdminRun runMover(const QByteArray &input, uid_t caller, const QString &home, const QList<Bind> &binds = {});

// The mover run so for this account over the test's home.
Trash::AdminRun moveHere(const QByteArray &input);

} // namespace AdminStandIn
