#include "Locations.h"
#include "SearchRoot.h"
#include "TempHome.h"
#include "ThirdAccount.h"
#include "TrashFolder.h"
#include "TrashJob.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace {

using ThirdAccount::native;

bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

} // namespace

// The user's own move takes nothing of a second account's, wherever it
// lies in the item (a folder of root's open to all, a folder of the user's,
// a folder of root's the user could not move anyway) or whether the item
// is itself the second account's: each stays, and says why, with no
// password asked. So does a folder holding one the user cannot list, whose
// owners are not known. What is all the user's and root's moves.
TEST(ThirdAccount, TheUsersOwnMoveTakesNothingOfAnotherAccount)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString cache = home.mkdir(".cache");
    home.write(".cache/proprio/dados.bin", 9000);
    home.write(".cache/fechada/dados.bin", 9000);
    Unprivileged::handOver(home.path());
    ASSERT_TRUE(ThirdAccount::plantShared(cache));
    ASSERT_TRUE(ThirdAccount::file(cache + "/alheio.bin", ThirdAccount::second));
    ASSERT_TRUE(ThirdAccount::folder(cache + "/fechada/do-root", 0, 0700));

    const struct Row {
        const char *name;
        const char *why; // "" when it moves
    } rows[] = {
        {"pub", "tem partes de outra conta"},
        {"mixed", "tem partes de outra conta"},
        {"rootdir", "tem partes de outra conta"},
        {"alheio.bin", "tem partes de outra conta"},
        {"fechada", "tem partes que não deu pra ler"},
        {"proprio", ""},
    };
    const SearchRoot root = SearchRoot::stamp(native(cache));
    TrashJob::Plan plan;
    plan.admin = true;
    for (const Row &row : rows)
        plan.candidates.append({root, native(cache + "/" + row.name)});
    bool asked = false;
    const std::optional<qint64> matched = Unprivileged::run([&] {
        const TrashJob::Report report = TrashJob::run(plan, {.admin = [&asked](const QByteArray &) {
                                                                 asked = true;
                                                                 return Trash::AdminRun{126, {}};
                                                             }});
        qint64 rowsAsSaid = 0;
        for (qsizetype i = 0; i < report.items.size(); ++i) {
            const TrashJob::Item &item = report.items[i];
            const bool stays = *rows[i].why != '\0';
            if (stays ? TrashJob::stayed(item) && TrashJob::reasonOf(item, report.admin) == rows[i].why
                      : item.outcome == Trash::Outcome::Moved)
                rowsAsSaid |= qint64(1) << i;
        }
        return asked ? -1 : rowsAsSaid;
    });

    ASSERT_TRUE(matched);
    EXPECT_EQ(*matched, (qint64(1) << std::size(rows)) - 1) << "a bit per row as it should end; -1: a password was asked";
    for (const char *kept : {"pub/b2file", "pub/b2dir/f", "mixed/b2file", "rootdir/b2file", "alheio.bin"})
        EXPECT_TRUE(exists(cache + "/" + kept)) << kept;
    EXPECT_FALSE(exists(cache + "/proprio"));
    EXPECT_TRUE(exists(Locations::trashFiles() + "/proprio/dados.bin"));
    EXPECT_EQ(QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"proprio"});
}

// Emptying the Trash never deletes a second account's entry: it deletes
// around it, and the entry holding it stays with its restore entry, named
// by the measure and the emptying as what stays and why. The rest goes.
TEST(ThirdAccount, EmptyingTheTrashNeverDeletesAnotherAccountsEntry)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString files = Locations::trashFiles();
    const QString info = Locations::trashInfo();
    home.write(".local/share/Trash/files/solto", 9000);
    home.write(".local/share/Trash/files/mixed/meu", 9000);
    for (const char *name : {"solto", "mixed", "pub", "rootdir"})
        home.write(QStringLiteral(".local/share/Trash/info/%1.trashinfo").arg(name), 10);
    Unprivileged::handOver(home.path());
    ASSERT_TRUE(ThirdAccount::plantShared(files));

    const QByteArray trash = native(Locations::trashRoot());
    const std::optional<qint64> ran = Unprivileged::run([&] {
        const TrashFolder::Contents before = TrashFolder::measure(trash);
        const TrashFolder::Emptying emptying = TrashFolder::empty(trash);
        const TrashFolder::Contents after = TrashFolder::measure(trash);
        QByteArrayList keptBefore = before.others;
        QByteArrayList keptNow = emptying.others;
        QByteArrayList keptAfter = after.others;
        for (QByteArrayList *list : {&keptBefore, &keptNow, &keptAfter})
            std::sort(list->begin(), list->end());
        const QByteArrayList expected{"mixed", "pub", "rootdir"};
        return qint64(keptBefore == expected) + 2 * qint64(keptNow == expected) + 4 * qint64(keptAfter == expected)
            + 8 * qint64(emptying.stayed == 3 && after.count == 3);
    });

    ASSERT_TRUE(ran);
    EXPECT_EQ(*ran, 15) << "1: the measure named them, 2: the emptying, 4: the measure after, 8: the counts";
    for (const char *kept : {"pub/b2file", "pub/b2dir/f", "mixed/b2file", "rootdir/b2file"})
        EXPECT_TRUE(exists(files + "/" + kept)) << kept;
    for (const char *name : {"mixed", "pub", "rootdir"})
        EXPECT_TRUE(exists(info + "/" + name + ".trashinfo")) << name;
    EXPECT_FALSE(exists(files + "/mixed/meu"));
    EXPECT_FALSE(exists(files + "/solto"));
    EXPECT_FALSE(exists(info + "/solto.trashinfo"));
}
