#pragma once

#include "FileDescriptor.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// One running application per user and home folder: the first start binds
// an abstract Unix socket named from its user id and the identity (device
// and inode) of the home folder it uses, and listens on it; a later start
// finds the name taken, makes sure the holder runs as its own user, asks it
// to bring its window forward and ends. The name lives in the kernel, not in
// a folder: it needs no runtime folder and no writable disk, and it goes
// with the process however that ends. Two windows could otherwise each move
// what the other keeps, and each sweep the Trash journal of the other's
// moves.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class Start {
        First,    // this start holds the name and listens for the later ones
        Woken,    // a start of this user holds it, and brought its window forward
        Unheard,  // a start of this user holds it, but did not answer in time
        Unknown,  // another account holds the name, or it could not be told
    };

    // `home` is the home folder the application uses, by default the one
    // Locations gives.
    explicit SingleInstance(QString home = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the name, or reaches the start that holds it.
    [[nodiscard]] Start start();
    // Why start() answered Unheard or Unknown, for the log.
    QString problem() const { return m_problem; }

    // The abstract socket's name (without its leading zero byte) for a start
    // of this user over `home`.
    static QByteArray nameFor(const QString &home);

signals:
    // A later start of this user asked this, the first, to come forward.
    void woken();

private:
    void answer();

    QByteArray m_name;
    FileDescriptor m_listening;
    QSocketNotifier *m_notifier = nullptr;
    QString m_problem;
};
