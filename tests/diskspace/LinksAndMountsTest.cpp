#include "BigFileScanner.h"
#include "DuplicateFinder.h"
#include "Fixture.h"
#include "ScopedMount.h"
#include "StorageScanner.h"
#include "TempHome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr qint64 mib = 1 << 20;

// A folder outside the home, with a copy of a home file and a large file of
// its own, comes into the home by a link or a mount. The large-file and
// duplicate finders and the storage map see the home's own files only, and
// measure nothing behind it.
TEST(DiskFinders, NeverLookThroughALinkOrIntoAMount)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<ScopedMount>(const QString &outside, const QString &at)> bring;
    };
    const Case cases[] = {
        {"a link", [](const QString &outside, const QString &at) {
             EXPECT_TRUE(QFile::link(outside, at));
             return std::unique_ptr<ScopedMount>();
         }},
        {"a bind mount", [](const QString &outside, const QString &at) {
             return std::make_unique<ScopedMount>(outside, at);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString h = home.path();
        const QByteArray kept = Fixture::content(4 * mib, 1);
        writeFile(h + "/Documents/a.bin", kept);
        writeFile(h + "/Documents/b.bin", kept);
        QTemporaryDir outside;
        writeFile(outside.path() + "/c.bin", kept);
        writeFile(outside.path() + "/grande.bin", Fixture::content(6 * mib, 2));
        const std::unique_ptr<ScopedMount> mount = c.bring(outside.path(), h + "/fora");
        if (mount && !mount->ok())
            GTEST_SKIP() << "mounting needs the administrator; the link case ran";

        QStringList big;
        for (const BigFile &file : BigFileScanner::scan(4 * mib, h))
            big.append(file.url.mid(h.size() + 1));
        EXPECT_EQ(big, QStringList({"Documents/a.bin", "Documents/b.bin"}));

        const QList<DupGroup> groups = DuplicateFinder::find({h}, mib, [](const QString &) {});
        ASSERT_EQ(groups.size(), 1);
        QStringList copies;
        for (const DupFile &file : groups.first().files)
            copies.append(file.url.mid(h.size() + 1));
        copies.sort();
        EXPECT_EQ(copies, QStringList({"Documents/a.bin", "Documents/b.bin"}));

        const std::optional<StorageScanner::Measured> map = StorageScanner::build(h);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->size, Fixture::allocated(h + "/Documents/a.bin") + Fixture::allocated(h + "/Documents/b.bin"));
    }
}

} // namespace
