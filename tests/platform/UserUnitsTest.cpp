#include "UserUnits.h"

#include "ToolAnswer.h"

#include <QStringList>
#include <gtest/gtest.h>

// A name systemd would not read as one unit (a pattern over every unit, two
// names, a name another unit's suffix would be added to) is never handed to
// systemctl, whether the unit's file stays or went to the Trash: a unit
// switched off in place says it was not, and a moved file that no unit
// loaded is left at that.
TEST(UserUnits, ANameSystemdReadsAsNoUnitIsNeverHandedToSystemctl)
{
    QStringList ran;
    const Process::Runner run = [&](const QString &, const QStringList &arguments) {
        ran << arguments.join(QLatin1Char(' '));
        return toolAnswer();
    };
    for (const char *name : {"x*.service", "a b.service", "ssh", "@x.service"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(UserUnits::switchOff(QString::fromUtf8(name), run), "o nome não é o de um serviço");
        const UserUnits::Moved moved = UserUnits::switchOffMoved(QString::fromUtf8(name), run);
        EXPECT_EQ(moved.loaded, std::nullopt);
        EXPECT_EQ(moved.failure, std::nullopt);
    }
    EXPECT_EQ(ran, QStringList());
    EXPECT_EQ(UserUnits::switchOff(QStringLiteral("-.mount"), run), std::nullopt);
    EXPECT_EQ(ran, QStringList{"--user disable --now -- -.mount"}) << "a name may start with \"-\": after \"--\"";
}
