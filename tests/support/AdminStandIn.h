#pragma once

#include "AdminMover.h"
#include "Trash.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>

// Stand-ins for the administrator step (Trash::Movers::admin), over the very
// list the application hands pkexec.
namespace AdminStandIn {

// The list as the mover reads it; an empty one when it is not well formed.
inline AdminMover::Request requestOf(const QByteArray &input)
{
    return AdminMover::decode(input.toStdString()).value_or(AdminMover::Request{});
}

// The items' paths, in order.
inline QByteArrayList pathsOf(const QByteArray &input)
{
    QByteArrayList paths;
    for (const AdminMover::Item &item : requestOf(input).items)
        paths << QByteArray::fromStdString(item.path);
    return paths;
}

// The list in words for a test's log: per item what the service manager is
// told (as the mover tells it), then "move" and its path, joined by "; ".
inline QByteArray describe(const QByteArray &input)
{
    const AdminMover::Request request = requestOf(input);
    QByteArrayList steps;
    for (const AdminMover::Item &item : request.items) {
        const QByteArray path = QByteArray::fromStdString(item.path);
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        switch (item.stop) {
        case AdminMover::Stop::None: break;
        case AdminMover::Stop::SystemUnit: steps << "systemctl disable --now -- " + name; break;
        case AdminMover::Stop::GlobalUserUnit: steps << "systemctl --global disable -- " + name; break;
        case AdminMover::Stop::LaunchdSystem: steps << "launchctl bootout system " + path; break;
        case AdminMover::Stop::LaunchdUser:
            steps << "launchctl bootout gui/" + QByteArray::number(request.uid) + ' ' + path;
            break;
        }
        steps << "move " + path;
    }
    return steps.join("; ");
}

// The report of a mover that did its work elsewhere (a test removed what
// it lets go): each item moved when it is gone, else failed; the status
// the mover would end with.
inline Trash::AdminRun reportGone(const QByteArray &input)
{
    std::vector<AdminMover::Outcome> outcomes;
    int status = 0;
    for (const AdminMover::Item &item : requestOf(input).items) {
        struct stat st {};
        const bool gone = lstat(item.path.c_str(), &st) != 0;
        outcomes.push_back({gone ? AdminMover::Verdict::Moved : AdminMover::Verdict::Failed, gone ? 0 : EACCES});
        status = gone ? status : 1;
    }
    return {status, QByteArray::fromStdString(AdminMover::reportOf(outcomes))};
}

// Runs the mover itself in this process, as this account.
inline Trash::AdminRun moveHere(const QByteArray &input)
{
    std::string report;
    const int status = AdminMover::serve(input.toStdString(), report, nullptr);
    return {status, QByteArray::fromStdString(report)};
}

} // namespace AdminStandIn
