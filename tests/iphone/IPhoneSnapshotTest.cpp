/*
 * Checks how a phone reading is decoded from JSON, written back and loaded from its cache file.
 * The snapshot tests start from one complete record, kFull, vary its fields, and take an empty
 * optional from fromJson as the refusal. The model tests put nothing, a file or something posing
 * as one where IPhoneModel::arquivo() points, then call loadCache and ask whether a reading came
 * of it. The temporary home has to exist before that path is asked for.
 */
#include "HostileFiles.h"
#include "IPhoneModel.h"
#include "IPhoneSnapshot.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

namespace {

const char *kFull = R"({"name":"Fone","model":"iPhone 15 Pro","iosVersion":"18.1","total":128000000000,
 "free":32000000000,"photos":1000,"videos":2000,"mediaCount":3,"battery":81,"charging":true,
 "apps":[{"bundleID":"com.x","name":"X","appSize":10,"dataSize":20}],"date":"2026-11-30T12:00:00Z",
 "via":"cabo","extra":"ignorado"})";

// Works on the text, not on a parsed object, cutting from the quoted key through the next comma.
// For battery the piece "battery":81, goes, and "charging" then follows the comma of mediaCount.
QByteArray without(const char *key)
{
    QByteArray json(kFull);
    const int at = json.indexOf(QByteArray("\"") + key + "\"");
    const int comma = json.indexOf(',', at);
    json.remove(at, comma - at + 1);
    return json;
}

// Swaps in the raw text of a value, so a number such as 1e300 reaches the decoder exactly as
// spelled. The key must occur in kFull, and its old value must hold no comma or brace.
QByteArray with(const char *key, const char *value)
{
    QByteArray json(kFull);
    const QByteArray quoted = QByteArray("\"") + key + "\":";
    const int at = json.indexOf(quoted) + quoted.size();
    int end = at;
    // The brace matters for dataSize, the last member of its object: its 20 ends at }.
    while (json[end] != ',' && json[end] != '}')
        ++end;
    json.replace(at, end - at, value);
    return json;
}

} // namespace

TEST(IPhoneSnapshot, DecodesAndRoundTrips)
{
    const auto s = IPhoneSnapshot::fromJson(kFull);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->model, "iPhone 15 Pro");
    EXPECT_EQ(s->battery, 81);
    EXPECT_EQ(s->apps.size(), 1);
    EXPECT_EQ(s->date, QDateTime(QDate(2026, 11, 30), QTime(12, 0), Qt::UTC));
    const auto again = IPhoneSnapshot::fromJson(s->toJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *s);
    // Equality would also accept the same moment written another way; this pins the text to UTC
    // with a Z.
    EXPECT_TRUE(s->toJson().contains("\"2026-11-30T12:00:00Z\""));
}

TEST(IPhoneSnapshot, BatteryIsOptionalEverythingElseRequired)
{
    const auto noBattery = IPhoneSnapshot::fromJson(without("battery"));
    ASSERT_TRUE(noBattery);
    EXPECT_FALSE(noBattery->battery);
    EXPECT_FALSE(noBattery->toJson().contains("battery"));

    for (const char *key : {"via", "name", "apps", "date", "charging", "mediaCount"})
        EXPECT_FALSE(IPhoneSnapshot::fromJson(without(key))) << key;

    QByteArray secondsDate(kFull);
    secondsDate.replace("\"2026-11-30T12:00:00Z\"", "786196800");
    EXPECT_FALSE(IPhoneSnapshot::fromJson(secondsDate));
    EXPECT_FALSE(IPhoneSnapshot::fromJson("[]"));
    EXPECT_FALSE(IPhoneSnapshot::fromJson("not json"));
}

TEST(IPhoneModel, LoadsTheCacheOrNothing)
{
    TempHome home;
    {
        IPhoneModel model;
        model.loadCache();
        EXPECT_FALSE(model.hasReading());
        EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/share/Esfrelo")) << "made by the first save only";
    }
    // QFile::open makes no missing folders, and loading has just been shown not to make this one.
    QDir().mkpath(QFileInfo(IPhoneModel::arquivo()).path());
    QFile f(IPhoneModel::arquivo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{corrompido");
    f.close();
    {
        IPhoneModel model;
        model.loadCache();
        EXPECT_FALSE(model.hasReading());
    }
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kFull);
    f.close();
    IPhoneModel model;
    model.loadCache();
    EXPECT_TRUE(model.hasReading());
    EXPECT_FALSE(model.live());
}

// A number outside its field's range fails the record like a wrong type,
// never wraps or truncates.
TEST(IPhoneSnapshot, NumbersOutsideTheirTypeFailTheRecord)
{
    struct Case {
        const char *key;
        const char *value;
        bool decodes;
    };
    // The pairs sit on the limits: 9223372036854775807 is 2^63 - 1 and passes, one more fails, and
    // mediaCount stops at 2^31 - 1 in the same way. 9007199254740992 is 2^53, up to which a double
    // holds every integer. 2.5 is in range but not whole.
    const Case cases[] = {
        {"total", "1e300", false},
        {"free", "-1e300", false},
        {"photos", "9223372036854775808", false},
        {"videos", "-9.3e18", false},
        {"total", "9007199254740992", true},
        {"total", "9223372036854775807", true},
        {"mediaCount", "1e15", false},
        {"mediaCount", "2147483648", false},
        {"mediaCount", "-2147483649", false},
        {"mediaCount", "2147483647", true},
        {"mediaCount", "2.5", false},
        {"battery", "1e10", false},
        {"battery", "100", true},
        {"appSize", "1e19", false},
        {"dataSize", "-1e19", false},
        {"dataSize", "4611686018427387904", true},
        // Counts the reader never gives.
        {"total", "-1", false},
        {"free", "-1", false},
        {"mediaCount", "-1", false},
        {"appSize", "-1", false},
        {"total", "0", true},
    };
    for (const Case &c : cases) {
        const QByteArray json = with(c.key, c.value);
        // If the edit changed nothing, the case would be judging the unmodified record.
        ASSERT_NE(json, QByteArray(kFull)) << c.key;
        const auto s = IPhoneSnapshot::fromJson(json);
        EXPECT_EQ(s.has_value(), c.decodes) << c.key << " = " << c.value;
    }
    // Being accepted is not enough: passed through a double, 9223372036854775807 would round up by
    // one.
    EXPECT_EQ(IPhoneSnapshot::fromJson(with("mediaCount", "2147483647"))->mediaCount, 2147483647);
    EXPECT_EQ(IPhoneSnapshot::fromJson(with("total", "9223372036854775807"))->total, 9223372036854775807);
}

// What the reader never keeps fails the record: a time without its zone,
// texts past maxText, more than maxApps apps. What it keeps reads back.
TEST(IPhoneSnapshot, ValuesPastTheReadersBoundsFailTheRecord)
{
    const QByteArray text(IPhoneSnapshot::maxText, 'n');
    const QByteArray app = R"({"bundleID":"com.x","name":"X","appSize":10,"dataSize":20})";
    // Joins n copies, so apps(2) gives [app,app]. The entries share one bundleID, which by itself
    // does not fail a record.
    const auto apps = [&](qsizetype n) { return "[" + QByteArrayList(n, app).join(',') + "]"; };
    struct Case {
        const char *key;
        QByteArray value;
        bool decodes;
    };
    const Case cases[] = {
        {"date", "\"2026-11-30T12:00:00\"", false},
        {"date", "\"2026-11-30T12:00:00+02:00\"", true},
        {"name", "\"" + text + "\"", true},
        {"name", "\"" + text + "n\"", false},
        {"model", "\"" + text + "n\"", false},
        {"iosVersion", "\"" + text + "n\"", false},
        {"via", "\"" + text + "n\"", false},
        {"apps", apps(IPhoneSnapshot::maxApps), true},
        {"apps", apps(IPhoneSnapshot::maxApps + 1), false},
        {"apps", "[{\"bundleID\":\"" + text + "i\",\"name\":\"X\",\"appSize\":1,\"dataSize\":2}]", false},
        {"apps", "[{\"bundleID\":\"com.x\",\"name\":\"" + text + "n\",\"appSize\":1,\"dataSize\":2}]", false},
    };
    for (const Case &c : cases) {
        // Edits a parsed object, because the old apps value holds commas, at which with() would
        // stop too early.
        QJsonObject record = QJsonDocument::fromJson(kFull).object();
        // A QJsonDocument has an object or an array at its root, so the value is parsed inside a
        // one-element array and taken out again.
        record.insert(QLatin1String(c.key), QJsonDocument::fromJson("[" + c.value + "]").array().first());
        const auto s = IPhoneSnapshot::fromJson(QJsonDocument(record).toJson());
        ASSERT_EQ(s.has_value(), c.decodes) << c.key << " = " << c.value.left(80).constData();
        if (s) {
            EXPECT_EQ(IPhoneSnapshot::fromJson(s->toJson()), s) << c.key;
        }
    }
}

// The cache is read only when it is a regular file of sane size; anything
// else in its place leaves the model without a reading, and never waits.
TEST(IPhoneModel, AHostileCacheIsLeftUnread)
{
    // Opening a FIFO to read normally blocks until a writer comes, and /dev/zero has no end, so a
    // loader that just opened and read would hang on either.
    const auto planters = {
        std::pair<const char *, std::function<bool(const QString &)>>{
            "FIFO", [](const QString &path) { return HostileFiles::makeFifo(path); }},
        {"link to /dev/zero", [](const QString &path) { return HostileFiles::makeLink("/dev/zero", path); }},
        {"oversize file",
         [](const QString &path) {
             // Adds 16 << 20, or 16,777,216, spaces. JSON allows them after the record, so only
             // the size is left as a reason to refuse.
             QFile f(path);
             // A valid record padded with white space far past any real one.
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(kFull) + QByteArray(16 << 20, ' ')) > 0;
         }},
        {"link to a valid cache",
         [](const QString &path) {
             // The target holds a good record, so only the link is a reason to refuse. Its bytes
             // are flushed when f goes out of scope, before the model loads.
             QFile f(path + ".elsewhere");
             return f.open(QIODevice::WriteOnly) && f.write(kFull) > 0 && HostileFiles::makeLink(f.fileName(), path);
         }},
    };
    for (const auto &[name, plant] : planters) {
        // A new home for each case keeps one planted item out of the way of the next.
        TempHome home;
        const QString cache = IPhoneModel::arquivo();
        QDir().mkpath(QFileInfo(cache).path());
        ASSERT_TRUE(plant(cache)) << name;
        IPhoneModel model;
        ASSERT_TRUE(HostileFiles::returnsPromptly(cache, [&] { model.loadCache(); })) << name;
        EXPECT_FALSE(model.hasReading()) << name;
    }
}
