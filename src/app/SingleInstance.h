#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

// One running application per user: the first start holds a lock (flock on
// a file of the user's runtime folder, or of the application's cache folder
// where the session has none) and listens beside it; a later start finds
// the lock held, tells the first to bring its window forward, and ends.
// Two windows could otherwise each move what the other keeps.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    // `folder` holds the lock and the socket; by default folder().
    explicit SingleInstance(QString folder = SingleInstance::folder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock: true for the first instance, which then listens for
    // the others; false when another instance holds it.
    [[nodiscard]] bool acquire();
    // From a later instance: asks the first to come forward. False when it
    // could not be reached.
    bool wakeFirst() const;

    // $XDG_RUNTIME_DIR, or the application's cache folder where it is unset.
    static QString folder();

signals:
    // A later start asked this, the first instance, to come forward.
    void woken();

private:
    QString m_folder;
    int m_lock = -1;
    QLocalServer *m_server = nullptr;
};
