#pragma once

#include "ItemIdentity.h"
#include "SearchRoot.h"
#include "Trash.h"

#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The one way a page moves items to the Trash. A job runs on a worker thread,
// never on the GUI thread: first its "before" steps (quitting an
// application), then each candidate in order, looked at once more from the
// root its finder searched and moved if it passes, then, when asked, what
// only the administrator may move in one password prompt. What follows an
// item's move (switching its service off) runs only once that item is in the
// Trash. An item found gone counts as gone only when a second look, once
// the rest is done, finds it gone too; one there again stayed (Refused,
// "mudou desde a busca"). Each item's outcome and the administrator step's
// comes back to the GUI thread with the job's signals. Paths are the file system's bytes, so a
// name that is not valid text moves like any other.
class TrashJob : public QObject
{
    Q_OBJECT

public:
    struct Candidate {
        SearchRoot root; // the folder its finder searched, as the search found it
        QByteArray path; // the item, at or below the root
        // Moved with the administrator password only, never tried plainly
        // first (the shared startup items, whose script stops them too),
        // whatever the plan's `admin` says.
        bool adminOnly = false;
        // Tried only after the administrator step, and only once every one
        // of these paths is gone: a user's startup entry that switches off
        // shared entries of its name would switch them back on by leaving.
        QByteArrayList after = {};
        // The item as its finder saw it; an item that is no longer this one
        // at the last look stays. nullopt when the finder did not take it.
        std::optional<ItemIdentity> seen = {};
        // The same in brief (ItemIdentity::digest), from a finder that keeps
        // no more of each item; used when `seen` is not given. The item the
        // last look finds must have this digest, and is then held to what
        // that look found up to the rename.
        std::optional<uint32_t> seenDigest = {};
        friend bool operator==(const Candidate &, const Candidate &) = default;
    };

    // Work run on the job's thread; what it answers is not looked at.
    using Step = std::function<void()>;
    // A caller's own last look at one item just before it moves: the reason,
    // in words for the page, why it must not move now; nullopt when it may.
    using Check = std::function<std::optional<QString>(const QByteArray &path)>;

    struct Plan {
        QList<Candidate> candidates;
        // Run before any item moves.
        QList<Step> before;
        // What a plain move finds needing the administrator password is
        // moved with it after the rest, in one prompt together with the
        // adminOnly candidates; otherwise it stays.
        bool admin = false;
        Check check;
        // Each item is measured just before it moves, so a result can say
        // what reached the Trash (Item::bytes).
        bool measure = false;
        // When set, the candidates go all or none: each is looked at before
        // any moves, what needs the administrator moves first, and once one
        // stays no other is tried; those kept back stay (Refused) with these
        // words. Its candidates wait for none (`after`).
        QString allOrNone = {};
        // When set (and not allOrNone), what needs the administrator moves
        // first, in one prompt; when that step moves none of it while some
        // stays (the password not given, or every item left by the mover),
        // no other candidate is tried, and those stay (Refused) with these
        // words. Otherwise each of the others moves as it can. Its
        // candidates wait for none (`after`).
        QString adminFirst = {};
        // Work for one candidate, by its path, run on the job's thread once
        // that candidate is in the Trash (its outcome Moved, by the plain
        // move or the administrator's) and never otherwise: a service whose
        // file stays is left as it was.
        QHash<QByteArray, Step> whenMoved = {};
    };

    struct Item {
        QByteArray path;
        Trash::Outcome outcome = Trash::Outcome::Missing;
        // Why a move failed: the POSIX error, 0 when not known.
        int posixCode = 0;
        // Why the last look turned it down (outcome Refused), why its Trash
        // could not take it (outcome Failed), or why only the administrator
        // may move it when that is not its owner (outcome NeedsAdmin), in
        // words.
        QString refusal;
        // Allocated bytes of a moved item, measured just before it moved,
        // when the plan asked to measure; 0 otherwise.
        qint64 bytes = 0;
        // A shared unit's file the administrator step moved without
        // switching the unit off: another file of its name (the vendor's,
        // which it overrode) loads in its place.
        bool unitFileRemains = false;
        friend bool operator==(const Item &, const Item &) = default;
    };

    struct Report {
        QList<Item> items; // one per candidate, in order
        // How the administrator step ended; nullopt when nothing needed it,
        // or when it asked nothing as its move could not be written down in
        // the Trash journal (its items then say so).
        std::optional<Trash::AdminOutcome> admin;
        friend bool operator==(const Report &, const Report &) = default;
    };

    explicit TrashJob(QObject *parent = nullptr);
    ~TrashJob() override;
    Q_DISABLE_COPY_MOVE(TrashJob)

    // Starts the plan. False, and nothing starts, while an earlier plan of
    // this job runs. An empty plan finishes at once (on the next turn of the
    // event loop).
    bool start(Plan plan);
    [[nodiscard]] bool running() const;
    // What the moves of the plans started from now on go through; the
    // system's own until set.
    void setMovers(Trash::Movers movers);

    // The whole plan, synchronous, on the calling thread.
    [[nodiscard]] static Report run(const Plan &plan, const Trash::Movers &movers = {});
    // The outcomes sorted into a result's lists, paths decoded for display.
    [[nodiscard]] static Trash::Result resultOf(const QList<Item> &items);
    // The keys (NativePath::key) of the items that really went to the Trash.
    [[nodiscard]] static QSet<QString> movedKeys(const QList<Item> &items);
    // The keys of the items no longer where they were: moved, or already gone.
    [[nodiscard]] static QSet<QString> goneKeys(const QList<Item> &items);
    // Whether an item is still where it was: it neither went to the Trash
    // nor was already gone.
    [[nodiscard]] static bool stayed(const Item &item);
    // Why an item did not move, in words for the page: the refusal, the
    // system's error, or that it was already gone.
    [[nodiscard]] static QString reasonOf(const Item &item, std::optional<Trash::AdminOutcome> admin);
    // How an administrator step that did not succeed ended, in words.
    [[nodiscard]] static QString adminText(Trash::AdminOutcome outcome);
    // Why a folder with a disk mounted inside it stays, wherever it is.
    [[nodiscard]] static QString mountInsideText();
    // Why an item with a third account's entry in it, a folder in it
    // another account may write in, or a folder in it that could not be
    // listed, stays, wherever it is; "" for Nothing.
    [[nodiscard]] static QString ownershipText(Ownership::Found found);
    // Why an item of the home stays whose folder the user could not take it
    // out of: the password moves it neither.
    [[nodiscard]] static QString lockedInText();
    // Why an item holding a folder of root's stays where no password was
    // asked for it.
    [[nodiscard]] static QString rootsFolderText();
    // An item's name as a result quotes it, long ones shortened in the middle.
    [[nodiscard]] static QString quotedName(const QByteArray &path);
    // The same followed by its folder ("“x” em ~/.config"), for items that
    // may share a name.
    [[nodiscard]] static QString placedName(const QByteArray &path);
    // Which items stayed and why, as a result names them: the one item for
    // one, up to three named and a count of the rest for more; "" for none.
    [[nodiscard]] static QString leftInPlaceText(const QList<Item> &stayed,
                                                 std::optional<Trash::AdminOutcome> admin);

signals:
    void finished(const TrashJob::Report &report);

private:
    Trash::Movers m_movers;
    std::shared_ptr<std::atomic<bool>> m_stopped; // shared with the worker, which may outlive the job
    bool m_running = false;
};
