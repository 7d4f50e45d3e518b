// Runs one disk-space engine on a folder and prints what it found, in a form
// the benchmark script compares with the other tools' output.
//
//   diskbench storage FOLDER          total allocated bytes the map shows
//   diskbench large FOLDER MINBYTES   one "size<TAB>path" line per file
//   diskbench dups MINBYTES ROOT...   groups of paths, a blank line after each
#include "BigFileScanner.h"
#include "DuplicateFinder.h"
#include "StorageScanner.h"
#include "TreeWalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdio>

namespace {

int storage(const QString &folder)
{
    QByteArrayList items;
    const QByteArray root = QFile::encodeName(folder);
    for (const QByteArray &name : TreeWalk::list(root))
        items.append(root + '/' + name);
    std::atomic<qint64> total{0};
    StorageScanner::scan(items, [&](const QByteArray &, std::optional<StorageScanner::Measured> item) {
        if (item)
            total += item->size;
    });
    std::printf("%lld\n", static_cast<long long>(total.load()));
    return 0;
}

int large(const QString &folder, qint64 minSize)
{
    for (const BigFile &f : BigFileScanner::scan(minSize, folder))
        std::printf("%lld\t%s\n", static_cast<long long>(f.size), qPrintable(f.url));
    return 0;
}

int dups(qint64 minSize, const QStringList &roots)
{
    for (const DupGroup &g : DuplicateFinder::find(roots, minSize, [](const QString &) {})) {
        for (const DupFile &f : g.files)
            std::printf("%s\n", qPrintable(f.url));
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("storage"))
        return storage(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("large"))
        return large(args[1], args[2].toLongLong());
    if (args.size() >= 3 && args[0] == QLatin1String("dups"))
        return dups(args[1].toLongLong(), args.mid(2));
    std::fprintf(stderr, "usage: diskbench storage FOLDER | large FOLDER MINBYTES | dups MINBYTES ROOT...\n");
    return 2;
}
