#pragma once

#include "IPhoneReader.h"
#include "IPhoneSnapshot.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The iPhone module's model: the latest reading (cached or made in this
// run), whether one is running, and how the last one failed. Readings run
// off the GUI thread, one at a time; the cache is rewritten after each
// success.
class IPhoneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(IPhoneModel)

    Q_PROPERTY(bool hasReading READ hasReading NOTIFY snapshotChanged)
    // The reading for views: the record's fields by name, "battery" left out
    // when absent, "apps" a list of maps. Empty without a reading.
    Q_PROPERTY(QVariantMap snapshot READ snapshotMap NOTIFY snapshotChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(bool faltaFerramenta READ faltaFerramenta NOTIFY faltaFerramentaChanged)
    // "" when none.
    Q_PROPERTY(QString problema READ problemaText NOTIFY problemaChanged)

public:
    using Reader = std::function<IPhoneReader::Outcome()>;

    explicit IPhoneModel(QObject *parent = nullptr);

    // The cache of the last reading: "iphone.json" in the folder "Esfrelo"
    // of the data folder, which the first save makes.
    static QString arquivo();

    // Fills `snapshot` from the cache; a missing, unreadable or undecodable
    // file leaves it absent, and so does anything but a regular file of
    // sane size (left unread, with a warning).
    void loadCache();

    // Starts one reading and returns; does nothing while one runs.
    Q_INVOKABLE void read();

    // What read() runs on a worker thread, which then saves a reading to the
    // cache; the real reader by default.
    void setReader(Reader reader) { m_reader = std::move(reader); }
    // A reading put in place as if the reader had made it (demonstrations).
    void setSnapshot(const std::optional<IPhoneSnapshot> &snapshot);

    const std::optional<IPhoneSnapshot> &snapshot() const { return m_snapshot; }
    bool hasReading() const { return m_snapshot.has_value(); }
    QVariantMap snapshotMap() const;
    bool reading() const { return m_reading; }
    bool live() const { return m_live; }
    bool faltaFerramenta() const { return m_faltaFerramenta; }
    const std::optional<QString> &problema() const { return m_problema; }
    QString problemaText() const { return m_problema.value_or(QString()); }

signals:
    void snapshotChanged();
    void readingChanged();
    void liveChanged();
    void faltaFerramentaChanged();
    void problemaChanged();

private:
    void apply(const IPhoneReader::Outcome &outcome);
    void setReading(bool value);
    void setLive(bool value);
    void setFaltaFerramenta(bool value);
    void setProblema(const std::optional<QString> &value);
    static void save(const IPhoneSnapshot &snapshot);

    Reader m_reader;
    std::optional<IPhoneSnapshot> m_snapshot;
    bool m_reading = false;
    bool m_live = false;
    bool m_faltaFerramenta = false;
    std::optional<QString> m_problema;
};
