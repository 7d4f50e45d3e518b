/*
 * Stands in for the administrator step in tests, in two ways. One decodes the request and reports
 * on what the disk already shows, moving nothing; the other pipes the same bytes to the real mover
 * in private mounts. Both answer with an exit status and a report, so a test can swap one for the
 * other.
 */
#include "AdminStandIn.h"

#include "Locations.h"
#include "Process.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace AdminStandIn {

AdminMover::Request requestOf(const QByteArray &input)
{
    return AdminMover::decode(input.toStdString()).value_or(AdminMover::Request{});
}

QByteArrayList pathsOf(const QByteArray &input)
{
    QByteArrayList paths;
    // The loop keeps the temporary request alive because items is a plain data member; an accessor
    // returning a reference might not.
    for (const AdminMover::Item &item : requestOf(input).items)
        paths << QByteArray::fromStdString(item.path);
    return paths;
}

QByteArray describe(const QByteArray &input)
{
    QByteArrayList steps;
    for (const QByteArray &path : pathsOf(input))
        steps << "move " + path;
    return steps.join("; ");
}

Trash::AdminRun reportGone(const QByteArray &input)
{
    std::vector<AdminMover::Outcome> outcomes;
    int status = 0;
    for (const AdminMover::Item &item : requestOf(input).items) {
        struct stat st {};
        // lstat does not follow links, so a dangling link still counts as present.
        const bool gone = lstat(item.path.c_str(), &st) != 0;
        outcomes.push_back({gone ? AdminMover::Verdict::Moved : AdminMover::Verdict::Failed, gone ? 0 : EACCES});
        // One item left behind fixes the status at 1, even when later ones are gone; an empty list
        // gives 0.
        status = gone ? status : 1;
    }
    return {status, QByteArray::fromStdString(AdminMover::reportOf(outcomes))};
}

// The account's line comes first: the account database answers with the
// first line of a number.
Accounts::Accounts(uid_t uid, const QString &home)
{
    QFile real(QStringLiteral("/etc/passwd"));
    QFile copy(path());
    if (!real.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
        return;
    const QByteArray id = QByteArray::number(uid);
    // For uid 1000 and home /tmp/h: "varrelo-test:x:1000:1000::/tmp/h:/usr/sbin/nologin".
    copy.write("varrelo-test:x:" + id + ':' + id + "::" + QFile::encodeName(home) + ":/usr/sbin/nologin\n");
    copy.write(real.readAll());
    copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

QString inOwnMounts()
{
    return QStringLiteral(VARRELO_IN_OWN_MOUNTS);
}

QString mover()
{
    return QStringLiteral(VARRELO_MOVER);
}

Trash::AdminRun runMover(const QByteArray &input, uid_t caller, const QString &home, const QList<Bind> &binds)
{
    // Must outlive the run below: its destructor deletes the folder holding the copy.
    const Accounts accounts(caller, home);
    // Source and target pairs up to "--", then the command to run.
    QStringList arguments{accounts.path(), QStringLiteral("/etc/passwd")};
    for (const Bind &bind : binds)
        arguments << bind.source << bind.target;
    arguments << QStringLiteral("--") << QStringLiteral("env") << QStringLiteral("-i")
              << QStringLiteral("PKEXEC_UID=") + QString::number(caller) << mover();
    const Process::Result run = Process::run(inOwnMounts(), arguments, {.input = input});
    // -1 stands for a run with no exit code, outside the 0 to 255 a process can return.
    return {run.exitCode.value_or(-1), run.output};
}

Trash::AdminRun moveHere(const QByteArray &input)
{
    return runMover(input, getuid(), Locations::home());
}

} // namespace AdminStandIn
