#pragma once

#include "FileDescriptor.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

// One running application per user and home folder. Two windows could
// otherwise each move what the other keeps, and each sweep the Trash
// journal of the other's moves.
//
// The first start holds a lock and listens on a socket in the session's
// runtime folder ($XDG_RUNTIME_DIR), used only when it is a folder of this
// user that only this user may enter, opened without following a link:
// no other account can hold those names. A later start that finds the lock
// held asks the holder to bring its window forward and ends. The holder
// answers on a thread of its own: its window's thread can be busy for
// longer than a later start waits.
//
// Beside it, every start uses an abstract Unix socket named from its user id
// and the identity (device and inode) of the home folder: the kernel's
// name, which needs no folder, no writable disk and goes with the process.
// Through it starts that were told no runtime folder, or another one, meet
// the first. Any account can compute that name and hold it, though: a
// start with a private runtime folder passes over a name held by another
// account, and one without cannot tell whether another start runs.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class Start {
        First,    // this start holds the names and listens for the later ones
        Woken,    // a start of this user holds them, and heard the request to come forward
        Unheard,  // a start of this user holds them, but did not answer in time
        Unknown,  // another account holds the name, or it could not be told
    };

    // `home` is the home folder the application uses, by default the one
    // Locations gives; `runtime` the session's runtime folder as its bytes,
    // empty for none.
    explicit SingleInstance(QString home = {}, QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the names, or reaches the start that holds them.
    [[nodiscard]] Start start();
    // Why start() answered Unheard or Unknown, in words for the person at
    // the screen.
    QString problem() const { return m_problem; }

    // The names (the abstract socket's, without its leading zero byte, and
    // the runtime folder's entries) for a start of this user over `home`.
    static QByteArray nameFor(const QString &home);

signals:
    // A later start of this user asked this, the first, to come forward.
    void woken();

private:
    struct Address;
    Start takeNames();
    // The session's runtime folder when it is this user's own and private.
    FileDescriptor privateFolder();
    // Takes the lock and the socket in the runtime folder `folder`, or
    // reaches the start that holds them; nullopt when this start took them.
    std::optional<Start> takeFolder(int folder);
    // Takes the abstract name, or reaches the start of this user that holds
    // it; nullopt when this start took it, or, with `passOver`, when another
    // account holds it or its holder cannot be told.
    std::optional<Start> takeKernelName(bool passOver);
    // Asks the start at the other end of `connected` to come forward.
    Start handOver(int connected);
    void listenOn(FileDescriptor socket);
    // Starts the thread that answers later starts on the listening sockets.
    void answerLaterStarts();
    // The answering thread's loop, until m_stop is signalled.
    void serve();
    // Knocks of other accounts, counted on the answering thread; the
    // window's thread hears of them when the count leaves zero, and the log
    // once a minute at most, as a count.
    void turnedAway();
    void tellTurnedAway();

    QByteArray m_name;
    QByteArray m_runtime;
    // The runtime folder while this start holds its lock there, to remove
    // the socket at the end.
    FileDescriptor m_folder;
    FileDescriptor m_lock;
    std::vector<FileDescriptor> m_listening;
    FileDescriptor m_stop;
    std::thread m_answering;
    QString m_problem;
    std::atomic<quint64> m_turnedAway = 0; // knocks not yet told
    QTimer m_tellPause;       // runs for a minute after each line told
};
