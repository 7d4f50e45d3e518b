/*
 * Carries out the page's requests to end something and records what would not end. The QVariantMap
 * overloads rebuild the C++ object and pass it on; the typed ones choose the means, report through
 * noteRefusal or setRefusal, and ask for a refresh. One refusal is held at a time, and it stays
 * until another replaces it or dismissRefusal clears it.
 */
#include "MonitorModel.h"

#include "Clock.h"
#include "Later.h"
#include "MonitorPresenter.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// Quitting an application and stopping a dev server or a group of the
// user's processes, and the refusal the page shows when one stays.

void MonitorModel::quit(const QVariantMap &group, bool forcar)
{
    quit(MonitorPresenter::groupFrom(group), forcar);
}

void MonitorModel::quit(const AppGroup &group, bool forcar)
{
    // Stopping process by process takes precedence over quitting the application, and forcar has
    // no effect on that path.
    if (group.canStop()) {
        ProcessScanner::stopInTurn(group.processes, this, [this, name = group.name](const QList<ProcessStopper::Result> &results) {
            noteRefusal(name, results);
            refresh();
        });
        return;
    }
    if (!group.canQuit())
        return;
    noteRefusal(group.name, ProcessScanner::signalApplication(group, forcar));
    // The outcome of signalling is noted at once, but the new reading waits a second.
    Clock::current().after(1000, this, [this] { refresh(); });
}

void MonitorModel::stop(const QVariantMap &server)
{
    stop(MonitorPresenter::serverFrom(server));
}

void MonitorModel::stop(const DevServer &server)
{
    if (const auto formula = server.brewFormula()) {
        // The formula name is copied into both lambdas because they run after this call has
        // returned and server may be gone.
        whenDone(QtConcurrent::run([f = *formula] { return ProcessScanner::stopBrewService(f); }), this,
                 [this, f = *formula](std::optional<ProcessScanner::BrewFailure> failure) {
                     // The reason here is only a filler: MonitorPresenter::refusal looks at the
                     // Homebrew failure first.
                     if (failure)
                         setRefusal({f, ProcessStopper::Result::refused, failure});
                     refresh();
                 });
        return;
    }
    // Without a project, the last part of the path names the server: /usr/bin/node gives node.
    const QString name = server.project.isEmpty() ? server.process.path.section(QLatin1Char('/'), -1) : server.project;
    ProcessScanner::stop(server.process, this, [this, name](ProcessStopper::Result r) {
        noteRefusal(name, {r});
        refresh();
    });
}

void MonitorModel::noteRefusal(const QString &name, const QList<ProcessStopper::Result> &results)
{
    using R = ProcessStopper::Result;
    // The first process that stayed, in list order, speaks for the whole group.
    const auto left = std::find_if(results.begin(), results.end(), [](R r) { return r == R::changed || r == R::hidden || r == R::refused || r == R::failed; });
    if (left != results.end()) {
        setRefusal({name, *left, std::nullopt});
        return;
    }
    // Every process listed had ended (its pid perhaps another's now): nothing
    // was ended, and the page says so.
    if (!results.isEmpty() && std::all_of(results.begin(), results.end(), [](R r) { return r == R::gone; }))
        setRefusal({name, R::gone, std::nullopt});
}

void MonitorModel::setRefusal(const Refusal &refusal)
{
    if (m_refusal == refusal)
        return;
    m_refusal = refusal;
    emit refusalChanged();
}

void MonitorModel::dismissRefusal()
{
    if (!m_refusal)
        return;
    m_refusal.reset();
    emit refusalChanged();
}

