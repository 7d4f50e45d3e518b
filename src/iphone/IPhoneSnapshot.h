#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One reading of an iPhone, and its JSON form (the cache file's content).
struct IPhoneSnapshot {
    struct App {
        QString bundleID;
        QString name;
        qint64 appSize = 0;
        qint64 dataSize = 0;
        bool operator==(const App &) const = default;
    };

    QString name;
    QString model;
    QString iosVersion;
    qint64 total = 0;
    qint64 free = 0;
    qint64 photos = 0;
    qint64 videos = 0;
    int mediaCount = 0;
    std::optional<int> battery;
    bool charging = false;
    QList<App> apps;
    QDateTime date;
    QString via;

    bool operator==(const IPhoneSnapshot &) const = default;

    // The bounds the reader keeps a reading within, so that its JSON form
    // (at most six bytes for each text unit) always stays within what the
    // cache reader accepts back: text fields of at most maxText UTF-16 units,
    // at most maxApps apps.
    static constexpr qsizetype maxText = 256;
    static constexpr qsizetype maxApps = 1000;
    static constexpr qint64 maxJsonBytes = qint64(4) << 20;

    // Every key is required but "battery" (missing or null reads as absent);
    // unknown keys are ignored; a missing key, a wrong type or a value past
    // the reader's bounds (a count below 0, a text past maxText, more than
    // maxApps apps) fails the whole record. The date is an ISO 8601 text
    // with its time zone.
    static std::optional<IPhoneSnapshot> fromJson(const QByteArray &json);
    // The date is written in UTC with whole seconds and a trailing "Z";
    // "battery" only when present.
    QByteArray toJson() const;
};
