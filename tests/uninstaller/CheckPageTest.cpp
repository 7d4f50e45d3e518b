#include "BytesText.h"
#include "FinderFixture.h"
#include "UninstallerChecks.h"
#include "UninstallerModel.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <cstdio>

namespace {

// What the page offers for the installed application of `bundleID`, in the
// check's own lines: ticked or not, the size, the path's bytes and the
// reason, then the count.
QByteArray pageOffers(const QString &bundleID)
{
    UninstallerModel model(UninstallerModel::Engines::real());
    model.loadApps();
    if (!waitUntil([&] { return !model.loadingApps(); }))
        return "the list did not load";
    const auto app = std::find_if(model.apps().cbegin(), model.apps().cend(),
                                  [&](const InstalledApp &a) { return a.bundleID == bundleID; });
    if (app == model.apps().cend())
        return "not on the page";
    model.select(*app);
    if (!waitUntil([&] { return !model.findingLeftovers(); }))
        return "the search did not end";
    QByteArray lines;
    for (const Leftover &item : model.leftovers())
        lines += (model.deselected().contains(item.id()) ? "[ ] " : "[x] ") + bytesText(item.size).toUtf8() + '\t'
                 + item.nativePath() + "  — " + item.reason.toUtf8() + '\n';
    return lines + QByteArray::number(model.leftovers().size()) + " itens\n";
}

QByteArray checkPrints(const QByteArray &bundleID, const QByteArray &name)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    UninstallerChecks::checkLeftovers(bundleID, name, out);
    return bytes;
}

} // namespace

// The self-check answers item for item, byte for byte, what the page offers
// for the application its arguments name: a Flatpak's id names only its
// own case in every folder, beside another Flatpak of another case or
// alone; and an application whose name is not text, given by that name's
// bytes, is the installed one of that name whatever its identifier.
TEST(CheckPageTest, TheCheckPrintsWhatThePageOffers)
{
    struct Case {
        const char *name;
        std::function<void(FinderFixture &)> setup;
        QString pageID;     // the page's application
        QByteArray id;      // the check's arguments
        QByteArray appName;
        QByteArray offered; // a path the page offers, below the home
        QByteArray other;   // one it never offers, below the home
    };
    const auto duplo = [](FinderFixture &f, const QStringList &installed) {
        for (const QString &id : installed)
            makeFlatpak(f.h(QStringLiteral(".local/share/flatpak")), id, {QStringLiteral("Duplo")});
        for (const char *data : {".var/app/org.x.Duplo/x", ".var/app/org.x.duplo/x", ".config/org.x.Duplo/x",
                                 ".config/org.x.duplo/x", ".local/share/org.x.duplo/x", ".cache/org.x.Duplo/x"})
            makeFile(f.h(QString::fromUtf8(data)), 4096);
    };
    const Case cases[] = {
        {"only org.x.Duplo installed", [&](FinderFixture &f) { duplo(f, {QStringLiteral("org.x.Duplo")}); },
         QStringLiteral("org.x.Duplo"), "org.x.Duplo", "Duplo", "/.config/org.x.Duplo", "/.config/org.x.duplo"},
        {"both installed, org.x.Duplo",
         [&](FinderFixture &f) { duplo(f, {QStringLiteral("org.x.Duplo"), QStringLiteral("org.x.duplo")}); },
         QStringLiteral("org.x.Duplo"), "org.x.Duplo", "Duplo", "/.var/app/org.x.Duplo", "/.var/app/org.x.duplo"},
        {"both installed, org.x.duplo",
         [&](FinderFixture &f) { duplo(f, {QStringLiteral("org.x.Duplo"), QStringLiteral("org.x.duplo")}); },
         QStringLiteral("org.x.duplo"), "org.x.duplo", "Duplo", "/.local/share/org.x.duplo", "/.cache/org.x.Duplo"},
        {"a name that is not text, its launcher naming another id",
         [](FinderFixture &f) {
             const QByteArray h = QFile::encodeName(f.home.path());
             const QByteArray image = h + "/Applications/Ma\xe7\xe3-1.0.AppImage";
             const auto renamed = [](const QString &from, const QByteArray &to) {
                 return ::rename(QFile::encodeName(from).constData(), to.constData());
             };
             ASSERT_EQ(renamed(makeAppImage(f.h(QStringLiteral("Applications/staging.AppImage"))), image), 0);
             QFile entry(makeFile(f.h(QStringLiteral(".local/share/applications/appimagekit_ab12-org.x.Maca.desktop"))));
             ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
             entry.write("[Desktop Entry]\nExec=" + image + "\n");
             entry.close();
             for (const QByteArray &name : {QByteArray("Ma\xe7\xe3"), QByteArray("Ma\xf1\xf3")})
                 ASSERT_EQ(renamed(makeFolder(f.h(QStringLiteral(".config/staging"))), h + "/.config/" + name), 0);
         },
         QStringLiteral("org.x.Maca"), "Ma\xe7\xe3", "Ma\xe7\xe3", "/.config/Ma\xe7\xe3", "/.config/Ma\xf1\xf3"},
    };
    qunsetenv("TMPDIR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FinderFixture f;
        c.setup(f);
        const QByteArray page = pageOffers(c.pageID);
        const QByteArray home = QFile::encodeName(f.home.path());
        EXPECT_TRUE(page.contains('\t' + home + c.offered + "  — ")) << page.toStdString();
        EXPECT_FALSE(page.contains('\t' + home + c.other + "  — ")) << page.toStdString();
        EXPECT_EQ(checkPrints(c.id, c.appName), page);
    }
}
