#include "IPhoneModel.h"
#include "IPhoneSnapshot.h"
#include "TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const char *kFull = R"({"name":"Fone","model":"iPhone 15 Pro","iosVersion":"18.1","total":128000000000,
 "free":32000000000,"photos":1000,"videos":2000,"mediaCount":3,"battery":81,"charging":true,
 "apps":[{"bundleID":"com.x","name":"X","appSize":10,"dataSize":20}],"date":"2026-11-30T12:00:00Z",
 "via":"cabo","extra":"ignorado"})";

QByteArray without(const char *key)
{
    QByteArray json(kFull);
    const int at = json.indexOf(QByteArray("\"") + key + "\"");
    const int comma = json.indexOf(',', at);
    json.remove(at, comma - at + 1);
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
        EXPECT_FALSE(model.temLeitura());
        EXPECT_TRUE(QFileInfo(home.path() + "/.local/share/Esfrelo").isDir());
    }
    QFile f(IPhoneModel::arquivo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{corrompido");
    f.close();
    {
        IPhoneModel model;
        model.loadCache();
        EXPECT_FALSE(model.temLeitura());
    }
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(kFull);
    f.close();
    IPhoneModel model;
    model.loadCache();
    EXPECT_TRUE(model.temLeitura());
    EXPECT_FALSE(model.live());
}
