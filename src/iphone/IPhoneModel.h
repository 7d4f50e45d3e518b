#pragma once

#include "IPhoneSnapshot.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The iPhone page's model. The reader that talks to a phone is not part of
// this build yet; the model starts with the cached reading, if any.
class IPhoneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(IPhoneModel)

    Q_PROPERTY(bool temLeitura READ temLeitura NOTIFY snapshotChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(bool faltaFerramenta READ faltaFerramenta NOTIFY faltaFerramentaChanged)
    Q_PROPERTY(QString problema READ problema NOTIFY problemaChanged)

public:
    explicit IPhoneModel(QObject *parent = nullptr) : QObject(parent) {}

    // The cache of the last reading: "iphone.json" in the folder "Esfrelo"
    // of the data folder, which is created when missing.
    static QString arquivo();

    // Fills `snapshot` from the cache; a missing, unreadable or undecodable
    // file leaves it absent, and so does anything but a regular file of
    // sane size (left unread, with a warning).
    void loadCache();

    const std::optional<IPhoneSnapshot> &snapshot() const { return m_snapshot; }
    bool temLeitura() const { return m_snapshot.has_value(); }
    bool reading() const { return false; }
    bool live() const { return false; }
    bool faltaFerramenta() const { return false; }
    QString problema() const { return {}; }

signals:
    void snapshotChanged();
    void readingChanged();
    void liveChanged();
    void faltaFerramentaChanged();
    void problemaChanged();

private:
    std::optional<IPhoneSnapshot> m_snapshot;
};
