// The application's own start over a home whose Trash journal is hostile:
// whatever stands in its place, the start completes and the window draws,
// nothing is read or written through it, and only a real reservation of a
// Trash is taken back.
#include "HostileFiles.h"
#include "StartedApp.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

// A home of its own for one start of the application.
class StartHome
{
public:
    QString path() const { return m_dir.path(); }
    QString state() const { return path() + "/.local/state/Varrelo"; }
    QString journal() const { return state() + "/trash-reservations"; }
    QString aside() const { return journal() + ".unreadable"; }
    QString trash() const { return path() + "/.local/share/Trash"; }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        const QString file = path() + "/" + relative;
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray read(const QString &relative) const
    {
        QFile in(path() + "/" + relative);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    }
    // A journal line naming a restore entry, as a move writes it.
    QByteArray line(const QString &infoPath) const { return QFile::encodeName(infoPath).toPercentEncoding("/") + "\n"; }

private:
    QTemporaryDir m_dir;
};

bool present(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

// Whatever stands where the journal should be is set aside, unread and
// untouched, and the window opens: a link to a user's file, a FIFO, a link
// to /dev/zero, a file far larger than any journal. The user's file keeps
// every byte.
TEST(StartupJournal, AJournalThatIsNotOursIsSetAsideAndTheWindowOpens)
{
    struct Case {
        const char *name;
        std::function<bool(const StartHome &)> make;
    };
    const QByteArray notes = "reunião de terça\nlevar os relatórios\n";
    const Case cases[] = {
        {"a link to a user's file",
         [](const StartHome &home) { return HostileFiles::makeLink(home.path() + "/Documents/notas.txt", home.journal()); }},
        {"a FIFO", [](const StartHome &home) { return HostileFiles::makeFifo(home.journal()); }},
        {"a link to /dev/zero", [](const StartHome &home) { return HostileFiles::makeLink("/dev/zero", home.journal()); }},
        {"a file of a gigabyte",
         [](const StartHome &home) { return HostileFiles::makeOversize(home.journal(), qint64(1) << 30); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StartHome home;
        home.write("Documents/notas.txt", notes);
        ASSERT_TRUE(c.make(home));
        StartedApp app(home.path());
        EXPECT_TRUE(app.drew());
        EXPECT_TRUE(waitUntil([&] { return !present(home.journal()) && present(home.aside()); }));
        EXPECT_EQ(home.read("Documents/notas.txt"), notes);
    }
}

// Only a reservation of a Trash is taken back: a line naming a folder that
// merely holds "files" and "info" deletes nothing, nor does one naming a
// finished move; the restore entry a killed move left alone goes.
TEST(StartupJournal, OnlyALeftoverReservationOfATrashIsTakenBack)
{
    const StartHome home;
    home.write("Projects/p/files/relatorio.odt", "texto");
    home.write("Projects/p/info/relatorio.trashinfo", "do projeto");
    home.write(".local/share/Trash/files/movido.log", "lixo");
    home.write(".local/share/Trash/info/movido.log.trashinfo", "[Trash Info]\nPath=/x/movido.log\n");
    home.write(".local/share/Trash/info/interrompido.log.trashinfo", "[Trash Info]\nPath=/x/interrompido.log\n");
    home.write(".local/share/Trash/info/de-outro-programa.trashinfo", "[Trash Info]\n");
    home.write(".local/state/Varrelo/trash-reservations",
               home.line(home.path() + "/Projects/p/info/relatorio.trashinfo")
                   + home.line(home.trash() + "/info/movido.log.trashinfo")
                   + home.line(home.trash() + "/info/../../../../Projects/p/info/relatorio.trashinfo")
                   + home.line(home.trash() + "/info/interrompido.log.trashinfo"));

    StartedApp app(home.path());
    EXPECT_TRUE(app.drew());
    EXPECT_TRUE(waitUntil([&] { return !present(home.trash() + "/info/interrompido.log.trashinfo"); }));
    EXPECT_TRUE(waitUntil([&] { return !present(home.journal()); }));
    EXPECT_EQ(home.read("Projects/p/info/relatorio.trashinfo"), "do projeto");
    EXPECT_EQ(home.read("Projects/p/files/relatorio.odt"), "texto");
    EXPECT_TRUE(present(home.trash() + "/info/movido.log.trashinfo"));
    EXPECT_TRUE(present(home.trash() + "/files/movido.log"));
    EXPECT_TRUE(present(home.trash() + "/info/de-outro-programa.trashinfo"));
    EXPECT_FALSE(present(home.aside()));
}
