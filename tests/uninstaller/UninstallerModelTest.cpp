#include "AdminStandIn.h"
#include "AppScanner.h"
#include "FlatpakUninstall.h"
#include "GioHome.h"
#include "LeftoverFinder.h"
#include "Locations.h"
#include "NativePath.h"
#include "OrphanFinder.h"
#include "Permissoes.h"
#include "Printers.h"
#include "TempHome.h"
#include "Trash.h"
#include "UninstallerModel.h"
#include "UninstallerPresenter.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t otherUid = 65534;

InstalledApp appAt(const QString &path, const QString &name, std::optional<qint64> size = std::nullopt)
{
    InstalledApp app;
    app.url = path;
    app.name = name;
    app.bundleID = QStringLiteral("com.example.") + name.toLower();
    app.size = size;
    app.root = QFileInfo(path).path();
    return app;
}

// A leftover found in the folder that holds it, unless another was searched.
Leftover leftoverAt(const QString &path, qint64 size, bool defaultOn = true, const QString &root = {})
{
    Leftover item;
    item.url = path;
    item.root = QFile::encodeName(root.isEmpty() ? QFileInfo(path).path() : root);
    item.size = size;
    item.place = QStringLiteral("Caches");
    item.reason = QStringLiteral("nome do app");
    item.defaultOn = defaultOn;
    return item;
}

// Engines over fixed lists; nothing is measured, quit or moved with the password.
UninstallerModel::Engines fakeEngines(QList<InstalledApp> apps, std::function<QList<Leftover>(const AppIdentity &)> find)
{
    UninstallerModel::Engines e;
    e.installedApps = [apps] { return apps; };
    e.sizeOf = [](const QByteArray &) { return qint64(0); };
    e.identity = [](const InstalledApp &app, const QList<InstalledApp> &) {
        AppIdentity id;
        id.appURL = app.url;
        return id;
    };
    e.find = std::move(find);
    e.orphans = [](const QList<InstalledApp> &) { return QList<OrphanGroup>(); };
    e.quitRunning = [](const QByteArray &) {};
    e.loginName = [] { return QStringLiteral("ana"); };
    return e;
}

} // namespace

// A newer selection overtakes an older search: the older result is dropped
// and the search state stays until the newer one lands.
TEST(UninstallerModelTest, ANewerSelectionOvertakesAnOlderSearch)
{
    TempHome home;
    const InstalledApp a = appAt(home.path() + QStringLiteral("/Applications/A.app"), QStringLiteral("A"));
    const InstalledApp b = appAt(home.path() + QStringLiteral("/Applications/B.app"), QStringLiteral("B"));
    QSemaphore releaseA;
    QSemaphore releaseB;
    UninstallerModel model(fakeEngines({a, b}, [&](const AppIdentity &id) {
        const bool isA = id.appURL == a.url;
        (isA ? releaseA : releaseB).acquire();
        return QList<Leftover>{leftoverAt(id.appURL + QStringLiteral("-cache"), 10, isA)};
    }));
    model.loadApps();
    ASSERT_TRUE(waitUntil([&] { return model.apps().size() == 2; }));

    model.select(a);
    model.select(b);
    releaseA.release();
    QThreadPool::globalInstance()->waitForDone(200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.findingLeftovers());
    EXPECT_TRUE(model.leftovers().isEmpty());

    releaseB.release();
    ASSERT_TRUE(waitUntil([&] { return !model.findingLeftovers(); }));
    ASSERT_EQ(model.leftovers().size(), 1);
    EXPECT_EQ(model.leftovers().first().url, b.url + QStringLiteral("-cache"));
    // B's leftover is off by default: it starts unticked.
    EXPECT_EQ(model.deselected(), QSet<QString>{model.leftovers().first().id()});
    EXPECT_EQ(model.totalToRemove(), 0);
}

TEST(UninstallerModelTest, SearchIgnoresCaseKeepsAccentsAndSortsBySize)
{
    UninstallerModel::Engines e = fakeEngines({appAt("/x/Café.app", "Café"), appAt("/x/Zed.app", "Zed"),
                                               appAt("/x/Cafeteira.app", "Cafeteira")},
                                              [](const AppIdentity &) { return QList<Leftover>(); });
    e.sizeOf = [](const QByteArray &path) { return path.contains("Cafeteira") ? qint64(500) : qint64(0); };
    UninstallerModel measured(e);
    measured.loadApps();
    ASSERT_TRUE(waitUntil([&] { return !measured.apps().isEmpty() && measured.apps().last().size.has_value(); }));

    const auto names = [&](const QString &search) {
        measured.setSearch(search);
        QStringList out;
        for (const InstalledApp &app : measured.filteredApps())
            out << app.name;
        // The page's list shows the same rows in the same order.
        QStringList shown;
        for (const QVariantMap &row : measured.filteredAppList()->rows())
            shown << row.value("name").toString();
        EXPECT_EQ(shown, out) << search.toStdString();
        return out;
    };
    EXPECT_EQ(names(""), (QStringList{"Cafeteira", "Café", "Zed"}));
    EXPECT_EQ(names("CAFE"), QStringList{"Cafeteira"});
    EXPECT_EQ(names("é"), QStringList{"Café"});
    EXPECT_TRUE(names("com.example").isEmpty());
    EXPECT_TRUE(names("   ").isEmpty());
}

// A run's report as the model makes it.
UninstallerModel::Report reportOf(UninstallerModel::Report::Kind kind, const QString &name, bool bundleGone, int moved,
                                  qint64 freed, int stayed, const QString &stayedText = {},
                                  RunOutcome::Stop stop = RunOutcome::Stop::None, const QString &stopText = {})
{
    return {kind, name, {}, bundleGone, RunOutcome{moved, freed, stayed, stayedText, stop, stopText}};
}

// The page's words for a run come from its report alone: the title says
// whether the application left and what stayed, the text how a step that
// did not succeed ended or what the search again found, and the notice of
// an application still there what went before the step failed.
TEST(UninstallerModelTest, TheReportIsWordedAsTheRunWent)
{
    using Kind = UninstallerModel::Report::Kind;
    using Stop = RunOutcome::Stop;
    const auto report = [](Kind kind, bool gone, bool flatpak, RunOutcome outcome, int kept = 0, bool system = true) {
        return UninstallerModel::Report{kind, flatpak ? "Paleta" : "Acme", {}, gone, outcome, flatpak, kept, system};
    };
    struct Case {
        const char *name;
        UninstallerModel::Report report;
        const char *title;
        const char *text;
        const char *notice;
    };
    const Case cases[] = {
        {"everything went", report(Kind::uninstalled, true, false, {3, 5000, 0, {}, Stop::None, {}}),
         "Acme saiu por completo", "5 KB foram pra Lixeira. Conferi de novo: não sobrou nada.", ""},
        {"everything went, the password step cut short before its hand-over",
         report(Kind::uninstalled, true, false,
                {3, 5000, 0, {}, Stop::StepFailed,
                 "o movimento com a senha de admin parou no meio: o que foi pra Lixeira ainda tem pastas do admin, "
                 "que só o admin pode apagar"}),
         "Acme saiu",
         "5 KB foram pra Lixeira. O movimento com a senha de admin parou no meio: o que foi pra Lixeira ainda tem "
         "pastas do admin, que só o admin pode apagar.",
         ""},
        {"the unticked still there", report(Kind::uninstalled, true, false, {3, 5000, 0, {}, Stop::None, {}}, 1),
         "Acme saiu", "5 KB foram pra Lixeira. Conferi de novo: só ficou o que você desmarcou.", ""},
        {"an item in use stayed",
         report(Kind::uninstalled, true, false, {2, 5000, 1, "“x” não foi pra Lixeira: estava em uso.", Stop::None, {}}),
         "Acme saiu, mas 1 itens ficaram", "“x” não foi pra Lixeira: estava em uso.", ""},
        {"the bundle still there, nothing refused",
         report(Kind::uninstalled, false, false, {1, 4000, 1, {}, Stop::None, {}}), "Acme não saiu: 1 itens ficaram",
         "Conferi de novo e esses itens continuavam lá: o app pode estar aberto. Feche o app e desinstale de novo.", ""},
        // The app left the list: it cannot be uninstalled again, and its
        // folder is neither in use nor protected.
        {"a folder back once the bundle went", report(Kind::uninstalled, true, false, {3, 5000, 1, {}, Stop::None, {}}),
         "Acme saiu, mas 1 itens ficaram",
         "Conferi de novo e esses itens continuavam lá: o app pode ter criado eles de novo enquanto fechava. "
         "O botão de pasta de cada um mostra onde ele está.",
         ""},
        {"the password dismissed after the bundle went",
         report(Kind::cancelled, true, false, {2, 5000, 1, {}, Stop::Cancelled, "você cancelou a senha de admin"}),
         "Acme saiu, mas 1 itens ficaram",
         "Você cancelou a senha de admin: o app foi pra Lixeira, mas itens do sistema ficaram.", ""},
        {"the password dismissed, the bundle protected",
         report(Kind::cancelled, false, false, {1, 4000, 2, {}, Stop::Cancelled, "você cancelou a senha de admin"}),
         "Acme não saiu: 2 itens ficaram", "",
         "Você cancelou a senha de admin: o app e os itens do sistema ficaram."},
        {"the password dismissed after the bundle went, the home's own items left",
         report(Kind::cancelled, true, false, {2, 5000, 1, {}, Stop::Cancelled, "você cancelou a senha de admin"}, 0,
                false),
         "Acme saiu, mas 1 itens ficaram",
         "Você cancelou a senha de admin: o app foi pra Lixeira, mas itens que só o admin pode mover ficaram.", ""},
        {"the password dismissed, the bundle protected, the home's own items left",
         report(Kind::cancelled, false, false, {1, 4000, 2, {}, Stop::Cancelled, "você cancelou a senha de admin"}, 0,
                false),
         "Acme não saiu: 2 itens ficaram", "",
         "Você cancelou a senha de admin: o app e os itens que só o admin pode mover ficaram."},
        {"the password dismissed, the protected bundle all that stayed",
         report(Kind::cancelled, false, false, {2, 4000, 1, {}, Stop::Cancelled, "você cancelou a senha de admin"}),
         "Acme não saiu: 1 itens ficaram", "",
         "Você cancelou a senha de admin: o resto foi pra Lixeira, mas o app ficou."},
        {"a Flatpak whose protected data stayed",
         report(Kind::cancelled, false, true,
                {0, 0, 2, {}, Stop::Cancelled, "você cancelou a senha de admin, então o Flatpak não foi chamado"}),
         "Paleta não saiu: 2 itens ficaram", "",
         "Você cancelou a senha de admin, então o Flatpak não foi chamado: nada foi pra Lixeira."},
        {"a Flatpak that Flatpak did not remove once its data went",
         report(Kind::cancelled, false, true, {1, 4096, 1, {}, Stop::StepFailed, "o Flatpak não removeu o app"}),
         "Paleta não saiu: 1 itens ficaram", "",
         "O Flatpak não removeu o app: os dados dele foram pra Lixeira, mas o app ficou."},
        {"a Flatpak removed by a Flatpak that failed",
         report(Kind::cancelled, true, true, {1, 4096, 0, {}, Stop::StepFailed, "o Flatpak falhou, mas removeu o app", 1}),
         "Paleta saiu", "O Flatpak falhou, mas removeu o app: o app saiu e os dados dele foram pra Lixeira.", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap words = UninstallerPresenter::report(c.report);
        EXPECT_EQ(words.value("title").toString(), QString::fromUtf8(c.title));
        // The text shows once the application left or the run ended ("" where
        // it does not), the notice only while the application is there.
        if (!QByteArray(c.text).isEmpty()) {
            EXPECT_EQ(words.value("text").toString(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(words.value("notice").toString(), QString::fromUtf8(c.notice));
    }
}

// The uninstall over a temporary home: quit, move, search again, report.
class UninstallRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GioHome::follow(home);
        Permissoes::shared().reset();
    }
    void TearDown() override
    {
        Permissoes::shared().reset();
    }

    // Leftovers are what of `candidates` still exists.
    UninstallerModel::Engines engines(const QList<Leftover> &candidates)
    {
        UninstallerModel::Engines e = fakeEngines({app}, [candidates](const AppIdentity &) {
            QList<Leftover> found;
            // By its bytes: a name that is not text is there as itself.
            struct stat st {};
            for (const Leftover &item : candidates)
                if (::stat(item.nativePath().constData(), &st) == 0)
                    found << item;
            return found;
        });
        e.sizeOf = [](const QByteArray &) { return qint64(1000); };
        // The password step records its list and answers as told; when it
        // succeeds the mover runs, as this user.
        movers.admin = [this](const QByteArray &input) {
            adminAsked << AdminStandIn::pathsOf(input);
            if (adminStatus != 0)
                return Trash::AdminRun{adminStatus, {}};
            return AdminStandIn::moveHere(input);
        };
        return e;
    }
    void selectAndWait(UninstallerModel &model)
    {
        model.loadApps();
        ASSERT_TRUE(waitUntil([&] { return !model.apps().isEmpty() && model.apps().first().size.has_value(); }));
        model.select(model.apps().first());
        ASSERT_TRUE(waitUntil([&] { return !model.findingLeftovers(); }));
    }
    // Items owned by another account need the password; the mover refuses
    // them and renames everything else into the Trash folder.
    void refuseForeign()
    {
        movers.item = [](const QString &path) -> std::optional<Trash::MoveError> {
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == otherUid)
                return Trash::MoveError{EACCES};
            QDir().mkpath(Locations::trashFiles());
            if (!QFile::rename(path, Locations::trashFiles() + QLatin1Char('/') + QFileInfo(path).fileName()))
                return Trash::MoveError{EIO};
            return std::nullopt;
        };
    }
    // A case's own home holding the user unit `unit`, switched on by its
    // link in default.target.wants: its file and link.
    static std::pair<QString, QString> enabledUnit(TempHome &caseHome,
                                                   const QString &unit = QStringLiteral("com.example.acme.service"))
    {
        GioHome::follow(caseHome);
        Locations::setSystemRoot(caseHome.mkdir(QStringLiteral("root")));
        const QString file = caseHome.write(QStringLiteral(".config/systemd/user/") + unit, 10);
        const QString link =
            caseHome.mkdir(QStringLiteral(".config/systemd/user/default.target.wants")) + QLatin1Char('/') + unit;
        EXPECT_TRUE(QFile::link(QStringLiteral("../") + unit, link));
        return {file, link};
    }
    QStringList trashed() const
    {
        return QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    TempHome home;
    InstalledApp app = appAt(home.path() + QStringLiteral("/Applications/Acme.app"), QStringLiteral("Acme"));
    QList<QByteArrayList> adminAsked; // the lists the password step was handed
    int adminStatus = 0;    // what pkexec answers: 126 dismissed, 127 no way to ask
    Trash::Movers movers;   // what its models move through: a stand-in Trash and password step
    bool asked(const QString &path) const
    {
        return std::any_of(adminAsked.cbegin(), adminAsked.cend(),
                           [&](const QByteArrayList &paths) { return paths.contains(QFile::encodeName(path)); });
    }
};

TEST_F(UninstallRunTest, MovesTheBundleAndTickedLeftoversAndKeepsTheUnticked)
{
    home.write(QStringLiteral("Applications/Acme.app/Contents/Info.plist"), 100);
    const Leftover cache = leftoverAt(home.write(QStringLiteral("Library/Caches/com.example.acme"), 100), 4096);
    const Leftover prefs = leftoverAt(home.write(QStringLiteral("Library/Preferences/com.example.acme.plist"), 10), 4096);
    const Leftover shared = leftoverAt(home.write(QStringLiteral("Library/Caches/com.example.shared"), 10), 4096, false);
    UninstallerModel model(engines({cache, prefs, shared}));
    model.setMovers(movers);
    selectAndWait(model);
    model.toggle(prefs); // the user keeps the preferences
    EXPECT_EQ(model.totalToRemove(), 1000 + 4096);

    QSignalSpy working(&model, &UninstallerModel::workingChanged);
    model.uninstall();
    // The run may end before this turn of the event loop does.
    ASSERT_TRUE(waitUntil([&] { return working.count() == 2 && !model.working(); }));

    UninstallerModel::Report expected =
        reportOf(UninstallerModel::Report::Kind::uninstalled, "Acme", true, 2, 1000 + 4096, 0);
    expected.appID = app.id();
    expected.kept = 2;
    EXPECT_EQ(model.report(), expected) << "unticked leftovers are not counted as remaining";
    EXPECT_EQ(trashed(), (QStringList{"Acme.app", "com.example.acme"}));
    EXPECT_TRUE(QFileInfo::exists(prefs.url));
    EXPECT_TRUE(QFileInfo::exists(shared.url));
    EXPECT_TRUE(model.apps().isEmpty());
    EXPECT_FALSE(model.selectedID());
    // The search again names them as still there, still unticked, and the
    // page does not say nothing is left.
    EXPECT_EQ(model.leftovers(), (QList<Leftover>{prefs, shared}));
    EXPECT_EQ(model.deselected(), (QSet<QString>{prefs.id(), shared.id()}));
    const QVariantMap words = model.reportForQml().toMap();
    EXPECT_EQ(words.value("title").toString(), "Acme saiu");
    EXPECT_EQ(words.value("text").toString(), "5 KB foram pra Lixeira. Conferi de novo: só ficou o que você desmarcou.");
    EXPECT_EQ(model.activitySource()->report().outcome->note(), "") << "everything asked went";
    EXPECT_TRUE(adminAsked.isEmpty());
}

// A leftover the move would leave by its rules cannot be ticked: the total,
// the count and the question leave it out and name it as staying, the run
// does not take it, and the report tells it as what stayed, with why,
// never as something the user unticked.
TEST_F(UninstallRunTest, ALeftoverTheRulesRefuseIsNeverTickedCountedOrPromised)
{
    home.write(QStringLiteral("Applications/Acme.app/Contents/Info.plist"), 100);
    const Leftover cache = leftoverAt(home.write(QStringLiteral("Library/Caches/com.example.acme"), 100), 4096);
    Leftover held = leftoverAt(home.write(QStringLiteral("Library/Caches/com.example.acme.held"), 10), 8192, false);
    held.reason = QStringLiteral("tem partes de outra conta");
    held.refused = true;
    UninstallerModel model(engines({cache, held}));
    model.setMovers(movers);
    selectAndWait(model);
    const qint64 before = model.totalToRemove();

    model.toggle(held);
    EXPECT_TRUE(model.deselected().contains(held.id())) << "a refused row was ticked";
    EXPECT_EQ(model.totalToRemove(), before);
    EXPECT_EQ(model.totalToRemove(), 1000 + 4096);
    EXPECT_EQ(model.selectedLeftoverCount(), 1);
    EXPECT_EQ(model.stayingText(),
              "Fica onde está: “com.example.acme.held” em ~/Library/Caches (tem partes de outra conta).");
    EXPECT_TRUE(UninstallerPresenter::leftover(held, false).value("refused").toBool());

    model.uninstall();
    ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));

    EXPECT_EQ(trashed(), (QStringList{"Acme.app", "com.example.acme"}));
    EXPECT_TRUE(QFileInfo::exists(held.url));
    EXPECT_EQ(model.report()->kept, 0) << "told as unticked by the user";
    EXPECT_EQ(model.report()->outcome.stayed, 1);
    const QVariantMap words = model.reportForQml().toMap();
    EXPECT_EQ(words.value("title").toString(), "Acme saiu, mas 1 itens ficaram");
    EXPECT_EQ(words.value("text").toString(), "“com.example.acme.held” não foi pra Lixeira: tem partes de outra conta.");
    ASSERT_EQ(model.leftovers().size(), 1);
    EXPECT_TRUE(model.leftovers().first().refused);
    EXPECT_TRUE(model.deselected().contains(held.id()));
}

// Flatpak removes a Flatpak, and that cannot be taken back: its data goes
// to the Trash first (the password step included), and the recorded
// "flatpak uninstall" runs only once all of it went. Data that stayed (the
// password dismissed, no way to ask for it, the step failed, a Trash that is
// a link) keeps Flatpak from being asked, and with no flatpak to ask
// nothing moves at all. Flatpak that did not remove it (failed, hanging
// past its time, or said it did while the application is still installed)
// leaves the data in the Trash and the application installed. Only what
// reached the Trash counts as moved: the application Flatpak removed never
// does. The page's words, the island's report and the freed figure all
// come from one outcome.
TEST_F(UninstallRunTest, AFlatpakIsRemovedByFlatpakOnlyOnceItsDataWent)
{
    enum class Tool { Removes, Fails, Missing, Hangs, LeavesItInstalled };
    enum class Data { Plain, Protected, BehindALinkedTrash };
    using Stop = RunOutcome::Stop;
    struct Case {
        const char *name;
        Tool tool;
        Data data;
        int adminStatus;   // what pkexec answers for protected data
        bool called;       // flatpak was asked
        Stop stop;
        const char *step;  // the stop's words; "" when the app went
        int moved;
        const char *title; // as the island and Smart Care title it
        const char *note;  // the island's line
    };
    const Case cases[] = {
        {"removed", Tool::Removes, Data::Plain, 0, true, Stop::None, "", 1, "Foi tudo pra Lixeira", ""},
        {"protected data moved with the password", Tool::Removes, Data::Protected, 0, true, Stop::None, "", 1,
         "Foi tudo pra Lixeira", ""},
        {"the password dismissed", Tool::Removes, Data::Protected, 126, false, Stop::Cancelled,
         "você cancelou a senha de admin, então o Flatpak não foi chamado", 0, "Nada foi pra Lixeira",
         "Você cancelou a senha de admin"},
        {"no way to ask for the password", Tool::Removes, Data::Protected, 127, false, Stop::CannotAsk,
         "não deu pra pedir a senha de admin neste computador, então o Flatpak não foi chamado", 0,
         "Nada foi pra Lixeira", "Não deu pra pedir a senha de admin"},
        {"the password step failed", Tool::Removes, Data::Protected, 1, false, Stop::AdminFailed,
         "o movimento com a senha de admin falhou, então o Flatpak não foi chamado", 0, "Nada foi pra Lixeira",
         "O movimento com a senha de admin falhou"},
        {"a Trash that is a link", Tool::Removes, Data::BehindALinkedTrash, 0, false, Stop::StepFailed,
         "a pasta “files” da Lixeira é um atalho, então o Flatpak não foi chamado", 0, "Nada foi pra Lixeira",
         "O Flatpak não foi chamado"},
        {"no flatpak", Tool::Missing, Data::Plain, 0, false, Stop::StepFailed,
         "o flatpak não está instalado neste computador", 0, "Nada foi pra Lixeira", "O flatpak não está instalado"},
        {"refused", Tool::Fails, Data::Plain, 0, true, Stop::StepFailed,
         "o Flatpak não removeu o app (o Flatpak disse: “error: not allowed for user”)", 1, "Nem tudo foi pra Lixeira",
         "O Flatpak não removeu o app"},
        {"hanging", Tool::Hangs, Data::Plain, 0, true, Stop::StepFailed, "o Flatpak não terminou em 5 minutos", 1,
         "Nem tudo foi pra Lixeira", "O Flatpak não terminou"},
        {"still installed", Tool::LeavesItInstalled, Data::Plain, 0, true, Stop::StepFailed,
         "o Flatpak terminou, mas o app continua instalado (o Flatpak disse: “Uninstall complete.”)", 1,
         "Nem tudo foi pra Lixeira", "O app continua instalado"},
    };
    const QByteArray path = qgetenv("PATH");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        GioHome::follow(caseHome);
        const QString apps = caseHome.path() + QStringLiteral("/.local/share/flatpak/app");
        const QString bin = caseHome.mkdir(QStringLiteral("bin"));
        const QString record = caseHome.path() + QStringLiteral("/calls");
        if (c.tool != Tool::Missing) {
            const QString body = c.tool == Tool::Fails               ? QStringLiteral("echo 'error: not allowed for user' >&2; exit 1\n")
                                 : c.tool == Tool::Hangs             ? QStringLiteral("exec sleep 30\n")
                                 : c.tool == Tool::LeavesItInstalled ? QStringLiteral("echo 'Uninstall complete.'\n")
                                                                     : "/bin/rm -rf '" + apps + "'/\"$5\"\n";
            QFile tool(bin + QStringLiteral("/flatpak"));
            ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
            tool.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(record).toUtf8() + body.toUtf8());
            tool.close();
            tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
        caseHome.write(QStringLiteral(".local/share/flatpak/app/org.example.Paleta/current/active/metadata"), 100);
        InstalledApp flatpak = appAt(apps + QStringLiteral("/org.example.Paleta"), QStringLiteral("Paleta"), 50000);
        flatpak.kind = InstalledApp::Kind::flatpak;
        flatpak.bundleID = QStringLiteral("org.example.Paleta");
        caseHome.write(QStringLiteral(".var/app/org.example.Paleta/config/x"), 100);
        const Leftover data = leftoverAt(caseHome.path() + QStringLiteral("/.var/app/org.example.Paleta"), 4096);
        const QString elsewhere = caseHome.mkdir(QStringLiteral("elsewhere"));
        if (c.data == Data::BehindALinkedTrash) {
            caseHome.mkdir(QStringLiteral(".local/share/Trash/info"));
            ASSERT_TRUE(QFile::link(elsewhere, caseHome.path() + QStringLiteral("/.local/share/Trash/files")));
        }
        movers = {};
        if (c.data == Data::Protected) {
            // Root's data: the plain move refuses it, the password step takes it.
            ASSERT_EQ(::lchown(QFile::encodeName(data.url).constData(), otherUid, otherUid), 0);
            refuseForeign();
        }
        adminStatus = c.adminStatus;
        adminAsked.clear();
        UninstallerModel::Engines e = engines({data});
        if (c.data == Data::Protected && c.adminStatus == 0)
            movers.admin = [this](const QByteArray &input) {
                adminAsked << AdminStandIn::pathsOf(input);
                // The mover as root would move it; here the test does.
                QDir().mkpath(Locations::trashFiles());
                for (const QByteArray &item : AdminStandIn::pathsOf(input))
                    QFile::rename(QFile::decodeName(item),
                                  Locations::trashFiles() + QLatin1Char('/') + QFileInfo(QFile::decodeName(item)).fileName());
                return AdminStandIn::reportGone(input);
            };
        e.installedApps = [flatpak] { return QList<InstalledApp>{flatpak}; };
        e.removeFlatpak = [](const InstalledApp &a) { return FlatpakUninstall::run(a, std::chrono::seconds(1)); };
        e.flatpakFound = &FlatpakUninstall::found;
        UninstallerModel model(e);
        model.setMovers(movers);
        selectAndWait(model);
        EXPECT_EQ(model.totalToTrash(), 4096) << "the Flatpak's own files do not go to the Trash";
        // The card counts them as the row does: they leave the disk too.
        EXPECT_EQ(model.totalToRemove(), *model.apps().first().size + 4096);

        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));
        QFile calls(record);
        const QByteArray recorded = calls.open(QIODevice::ReadOnly) ? calls.readAll() : QByteArray();
        EXPECT_EQ(recorded, c.called ? QByteArray("uninstall --noninteractive --user -- org.example.Paleta\n") : QByteArray());
        EXPECT_EQ(asked(data.url), c.data == Data::Protected);
        const RunOutcome &outcome = model.report()->outcome;
        const ActivityReport island = model.activitySource()->report();
        ASSERT_TRUE(island.outcome);
        EXPECT_EQ(*island.outcome, outcome) << "the island reads the page's outcome";
        EXPECT_EQ(outcome.stop, c.stop);
        EXPECT_EQ(outcome.stopText, QString::fromUtf8(c.step));
        EXPECT_EQ(outcome.moved, c.moved) << "only what reached the Trash";
        EXPECT_EQ(outcome.freed, c.moved * 4096);
        EXPECT_EQ(outcome.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(outcome.note(), QString::fromUtf8(c.note));
        EXPECT_FALSE(outcome.text().contains(QStringLiteral("Reinicie")));
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_EQ(trashed(), c.moved ? QStringList{"org.example.Paleta"} : QStringList());
        EXPECT_EQ(QFileInfo::exists(data.url), c.moved == 0);
        const bool gone = c.stop == Stop::None;
        EXPECT_EQ(QFileInfo::exists(flatpak.url), !gone);
        EXPECT_EQ(outcome.removed, gone ? 1 : 0);
        EXPECT_EQ(outcome.stayed, gone ? 0 : 1 + (c.moved == 0 ? 1 : 0));
        EXPECT_EQ(model.report()->kind,
                  gone ? UninstallerModel::Report::Kind::uninstalled : UninstallerModel::Report::Kind::cancelled);
        EXPECT_EQ(model.apps().size(), gone ? 0 : 1);
        EXPECT_EQ(model.selectedID(), gone ? std::nullopt : std::optional(flatpak.url));
    }
    qputenv("PATH", path);
}

// An installed Flatpak keeps all its data or none: what needs the password
// is asked for before any of its data moves, so a password dismissed or a
// root-owned folder the mover leaves by its rules keeps its own data folder
// where it is too, and Flatpak is not asked. Given the password, both go
// and Flatpak removes it.
TEST_F(UninstallRunTest, AnInstalledFlatpakKeepsAllItsDataOrNone)
{
    struct Case {
        const char *name;
        std::function<Trash::AdminRun(const QByteArray &)> admin; // the password step
        bool gone;
        const char *notice;
    };
    const auto moveAll = [](const QByteArray &input) {
        for (const QByteArray &item : AdminStandIn::pathsOf(input))
            QFile::rename(QFile::decodeName(item),
                          Locations::trashFiles() + QLatin1Char('/') + QFileInfo(QFile::decodeName(item)).fileName());
        return AdminStandIn::reportGone(input);
    };
    const Case cases[] = {
        {"the password dismissed", [](const QByteArray &) { return Trash::AdminRun{126, {}}; }, false,
         "Você cancelou a senha de admin, então o Flatpak não foi chamado: nada foi pra Lixeira."},
        {"the root-owned folder left by the mover's rules",
         [](const QByteArray &input) {
             const std::vector<AdminMover::Outcome> left(AdminStandIn::pathsOf(input).size(),
                                                         {AdminMover::Verdict::NotReadable, 0});
             return Trash::AdminRun{1, QByteArray::fromStdString(AdminMover::reportOf(left))};
         },
         false,
         "“Borracha” em ~/.config não podia ir pra Lixeira (tem partes que só o admin pode ler), então o Flatpak não "
         "foi chamado: "
         "nada foi pra Lixeira."},
        {"the password given", moveAll, true, ""},
    };
    const QByteArray path = qgetenv("PATH");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        GioHome::follow(caseHome);
        const QString apps = caseHome.path() + QStringLiteral("/.local/share/flatpak/app");
        const QString bin = caseHome.mkdir(QStringLiteral("bin"));
        const QString record = caseHome.path() + QStringLiteral("/calls");
        QFile tool(bin + QStringLiteral("/flatpak"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n/bin/rm -rf '%2'/\"$5\"\n")
                       .arg(record, apps)
                       .toUtf8());
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
        caseHome.write(QStringLiteral(".local/share/flatpak/app/org.example.Borracha/current/active/metadata"), 100);
        InstalledApp flatpak = appAt(apps + QStringLiteral("/org.example.Borracha"), QStringLiteral("Borracha"), 50000);
        flatpak.kind = InstalledApp::Kind::flatpak;
        flatpak.bundleID = QStringLiteral("org.example.Borracha");
        caseHome.write(QStringLiteral(".var/app/org.example.Borracha/config/x"), 100);
        caseHome.write(QStringLiteral(".config/Borracha/x"), 100);
        const Leftover own = leftoverAt(caseHome.path() + QStringLiteral("/.var/app/org.example.Borracha"), 4096);
        const Leftover rootOwned = leftoverAt(caseHome.path() + QStringLiteral("/.config/Borracha"), 4096);
        ASSERT_EQ(::lchown(QFile::encodeName(rootOwned.url).constData(), otherUid, otherUid), 0);
        movers = {};
        refuseForeign();
        adminAsked.clear();
        UninstallerModel::Engines e = engines({own, rootOwned});
        movers.admin = [&](const QByteArray &input) {
            adminAsked << AdminStandIn::pathsOf(input);
            QDir().mkpath(Locations::trashFiles());
            return c.admin(input);
        };
        e.installedApps = [flatpak] { return QList<InstalledApp>{flatpak}; };
        e.removeFlatpak = [](const InstalledApp &a) { return FlatpakUninstall::run(a, std::chrono::seconds(1)); };
        e.flatpakFound = &FlatpakUninstall::found;
        UninstallerModel model(e);
        model.setMovers(movers);
        selectAndWait(model);

        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));
        EXPECT_EQ(adminAsked, QList<QByteArrayList>{{QFile::encodeName(rootOwned.url)}});
        QFile calls(record);
        EXPECT_EQ(calls.open(QIODevice::ReadOnly) ? calls.readAll() : QByteArray(),
                  c.gone ? QByteArray("uninstall --noninteractive --user -- org.example.Borracha\n") : QByteArray());
        EXPECT_EQ(QFileInfo::exists(own.url), !c.gone);
        EXPECT_EQ(QFileInfo::exists(rootOwned.url), !c.gone);
        EXPECT_EQ(trashed().size(), c.gone ? 2 : 0);
        const RunOutcome &outcome = model.report()->outcome;
        EXPECT_EQ(outcome.moved, c.gone ? 2 : 0);
        EXPECT_EQ(outcome.title(), c.gone ? "Foi tudo pra Lixeira" : "Nada foi pra Lixeira");
        EXPECT_EQ(model.reportForQml().toMap().value("notice").toString(), QString::fromUtf8(c.notice));
        EXPECT_EQ(model.apps().size(), c.gone ? 0 : 1);
    }
    qputenv("PATH", path);
}

// A user Flatpak folder whose id flatpak would read as an option ("--all",
// deployed, its metadata naming it) is listed as read, but never handed to
// flatpak: the page says why and ticks nothing of it; its data ticked all
// the same, a stand-in flatpak first on the PATH logs every call and none
// comes, nothing of it moves, and the report says why.
TEST_F(UninstallRunTest, AnIdFlatpakWouldReadAsAnOptionIsNeverHandedToIt)
{
    TempHome caseHome;
    GioHome::follow(caseHome);
    Locations::setSystemRoot(caseHome.mkdir(QStringLiteral("root")));
    const QString bin = caseHome.mkdir(QStringLiteral("bin"));
    const QString record = caseHome.path() + QStringLiteral("/calls");
    QFile tool(bin + QStringLiteral("/flatpak"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(record).toUtf8());
    tool.close();
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
    QFile metadata(caseHome.write(QStringLiteral(".local/share/flatpak/app/--all/current/active/metadata")));
    ASSERT_TRUE(metadata.open(QIODevice::WriteOnly));
    metadata.write("[Application]\nname=--all\ncommand=run\n");
    metadata.close();
    const QString data = caseHome.write(QStringLiteral(".var/app/--all/config/x"), 100);

    UninstallerModel model(UninstallerModel::Engines::real());
    model.setMovers(movers);
    model.loadApps();
    ASSERT_TRUE(waitUntil([&] { return !model.loadingApps() && !model.apps().isEmpty(); }));
    ASSERT_EQ(model.apps().size(), 1);
    const InstalledApp all = model.apps().first();
    EXPECT_EQ(all.bundleID, QStringLiteral("--all"));
    model.select(all);
    ASSERT_TRUE(waitUntil([&] { return !model.findingLeftovers(); }));
    // The page says why it cannot go, and nothing of it starts ticked.
    EXPECT_EQ(model.appsForQml().first().toMap().value("refusal").toString(),
              QStringLiteral("“--all” não é um id de Flatpak válido, então o Flatpak não pode remover este app por aqui."));
    ASSERT_EQ(model.leftovers().size(), 1);
    EXPECT_EQ(model.selectedLeftoverCount(), 0) << "its data folder starts ticked";
    // Ticked all the same, the run refuses the id as well.
    model.toggle(model.leftovers().first());
    ASSERT_EQ(model.selectedLeftoverCount(), 1);

    model.uninstall();
    ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));
    EXPECT_FALSE(QFileInfo::exists(record)) << "flatpak was run";
    EXPECT_EQ(FlatpakUninstall::run(all).outcome, FlatpakUninstall::Outcome::NotAnId);
    EXPECT_FALSE(QFileInfo::exists(record)) << "flatpak was run";
    EXPECT_TRUE(QFileInfo::exists(data));
    EXPECT_TRUE(QFileInfo::exists(all.url));
    EXPECT_EQ(model.report()->kind, UninstallerModel::Report::Kind::cancelled);
    EXPECT_EQ(model.reportForQml().toMap().value("notice").toString(),
              QStringLiteral("“--all” não é um id de Flatpak válido, então o Flatpak não foi chamado: nada foi pra Lixeira."));
    EXPECT_EQ(model.report()->outcome.note(), QStringLiteral("O Flatpak não foi chamado"));
    EXPECT_EQ(model.apps().size(), 1);
    EXPECT_EQ(model.selectedID(), std::optional(all.id()));
    qputenv("PATH", path);
}

// The lock and the password go by an item's bytes: a root-owned folder whose
// name is not text is marked as needing the password and handed to the
// password step, as one whose name is text is.
TEST_F(UninstallRunTest, ARootOwnedItemNeedsThePasswordWhateverItsNameHolds)
{
    for (const QByteArray &name : {QByteArray("Ma\xc3\xb1\xc3\xb3"), QByteArray("Ma\xf1\xf3")}) {
        SCOPED_TRACE(name.toHex().constData());
        const QByteArray path = QFile::encodeName(home.mkdir(QStringLiteral(".cache"))) + '/' + name;
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
        ASSERT_EQ(::lchown(path.constData(), otherUid, otherUid), 0);
        Leftover item = leftoverAt(QFile::decodeName(path), 4096);
        item.path = path;
        refuseForeign();
        adminStatus = 126;
        adminAsked.clear();
        UninstallerModel model(engines({item}));
        model.setMovers(movers);
        selectAndWait(model);
        EXPECT_EQ(model.selectedAdminCount(), 1);
        ASSERT_EQ(model.leftoverGroupList()->rowCount(), 1);
        const QVariantList rows = model.leftoverGroupList()->rows().first().value(QStringLiteral("items")).toList();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows.first().toMap().value(QStringLiteral("needsAdmin")).toBool());

        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
        EXPECT_EQ(adminAsked, QList<QByteArrayList>{{path}});
        ::rmdir(path.constData());
    }
}

TEST_F(UninstallRunTest, WithoutAFinishedSearchNothingHappens)
{
    UninstallerModel model(engines({}));
    model.setMovers(movers);
    model.uninstall();
    EXPECT_FALSE(model.working());
    EXPECT_FALSE(model.report());
}

// What only the administrator may move goes first: a password dismissed,
// or a mover that left every item by its rules, moves nothing of the
// application, which stays listed and selected with its leftovers and the
// notice, whether or not its bundle needs the password too; the user can
// try again, and with the password given everything goes but what the
// mover left by its rules, which comes back unticked with why and cannot
// be ticked again.
TEST_F(UninstallRunTest, APasswordStepThatMovedNothingLeavesTheWholeAppForAnotherTry)
{
    struct Case {
        const char *name;
        bool bundleNeedsAdmin;
        Trash::AdminRun step;
        RunOutcome::Stop stop;
        const char *notice;
    };
    const Case cases[] = {
        {"the password dismissed", false, {126, {}}, RunOutcome::Stop::Cancelled,
         "Você cancelou a senha de admin: nada foi pra Lixeira."},
        {"the password dismissed, the bundle protected too", true, {126, {}}, RunOutcome::Stop::Cancelled,
         "Você cancelou a senha de admin: nada foi pra Lixeira."},
        {"the mover left it", false, {1, "0 other-account 0\n"}, RunOutcome::Stop::StepFailed,
         "Os itens protegidos não puderam sair (tem partes de outra conta): nada foi pra Lixeira."},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = QStringLiteral("caso%1").arg(++number);
        app = appAt(home.path() + QStringLiteral("/") + dir + QStringLiteral("/Acme.app"), QStringLiteral("Acme"));
        home.write(dir + QStringLiteral("/Acme.app/Contents/Info.plist"), 100);
        const Leftover cache = leftoverAt(home.write(dir + QStringLiteral("/Caches/com.example.acme"), 100), 4096);
        const Leftover system = leftoverAt(home.write(dir + QStringLiteral("/LaunchDaemons/com.example.acme.plist"), 10), 4096);
        ASSERT_EQ(::lchown(QFile::encodeName(system.url).constData(), otherUid, otherUid), 0);
        if (c.bundleNeedsAdmin) {
            ASSERT_EQ(::lchown(QFile::encodeName(app.url).constData(), otherUid, otherUid), 0);
        }
        refuseForeign();
        QDir(Locations::trashFiles()).removeRecursively();
        UninstallerModel::Engines e = engines({cache, system});
        movers.admin = [&](const QByteArray &input) {
            adminAsked << AdminStandIn::pathsOf(input);
            return c.step;
        };
        UninstallerModel model(e);
        model.setMovers(movers);
        selectAndWait(model);

        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));

        ASSERT_TRUE(model.report());
        EXPECT_EQ(model.report()->kind, UninstallerModel::Report::Kind::cancelled);
        EXPECT_EQ(model.report()->outcome.stop, c.stop);
        EXPECT_FALSE(model.report()->bundleGone);
        EXPECT_EQ(model.report()->outcome.moved, 0);
        EXPECT_EQ(model.report()->outcome.freed, 0);
        EXPECT_EQ(model.reportForQml().toMap().value("notice").toString(), QString::fromUtf8(c.notice));
        EXPECT_TRUE(asked(system.url));
        EXPECT_TRUE(trashed().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(app.url));
        EXPECT_TRUE(QFileInfo::exists(cache.url));
        EXPECT_EQ(model.selectedID(), std::optional(app.url));
        EXPECT_EQ(model.apps().size(), 1);
        // What the mover left by its rules is unticked, its reason on its row.
        const bool leftByRule = c.stop == RunOutcome::Stop::StepFailed;
        Leftover shownSystem = system;
        if (leftByRule) {
            shownSystem.reason = QStringLiteral("tem partes de outra conta");
            shownSystem.defaultOn = false;
            shownSystem.refused = true;
        }
        EXPECT_EQ(model.leftovers(), (QList<Leftover>{cache, shownSystem}));
        EXPECT_EQ(model.deselected(), leftByRule ? QSet<QString>{system.id()} : QSet<QString>());
        // What the mover leaves by its rules cannot be ticked for another try.
        if (leftByRule) {
            model.toggle(system);
            EXPECT_TRUE(model.deselected().contains(system.id()));
        }

        // Once more, the password given this time.
        movers.admin = [](const QByteArray &input) {
            for (const QByteArray &path : AdminStandIn::pathsOf(input)) {
                const QString item = QFile::decodeName(path);
                if (QFileInfo(item).isDir())
                    QDir(item).removeRecursively();
                else
                    QFile::remove(item);
            }
            return AdminStandIn::reportGone(input);
        };
        model.setMovers(movers);
        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
        ASSERT_TRUE(model.report());
        EXPECT_EQ(model.report()->kind, UninstallerModel::Report::Kind::uninstalled);
        EXPECT_EQ(model.report()->outcome.stayed, leftByRule ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(system.url), leftByRule);
        EXPECT_TRUE(model.apps().isEmpty());
    }
}

// The system refuses the bundle and the user does not give the permission:
// the bundle counts as remaining, and its size is not freed.
TEST_F(UninstallRunTest, ARefusedBundleWithoutPermissionCountsAsRemaining)
{
    home.write(QStringLiteral("Applications/Acme.app/Contents/Info.plist"), 100);
    movers.item = [this](const QString &path) -> std::optional<Trash::MoveError> {
        if (path == app.url)
            return Trash::MoveError{EPERM};
        return std::nullopt;
    };
    UninstallerModel model(engines({}));
    model.setMovers(movers);
    selectAndWait(model);
    model.uninstall();
    ASSERT_TRUE(waitUntil([] { return bool(Permissoes::shared().pedido()); }));
    EXPECT_EQ(Permissoes::shared().pedido()->app, QStringLiteral("Acme"));
    Permissoes::shared().responder(false);
    ASSERT_TRUE(waitUntil([&] { return !model.working(); }));

    UninstallerModel::Report expected = reportOf(UninstallerModel::Report::Kind::uninstalled, "Acme", false, 0, 0, 1,
                                                 "“Acme.app” não foi pra Lixeira: sem permissão pra mover.");
    expected.outcome.stayedWhy = "sem permissão pra mover";
    expected.appID = app.id();
    EXPECT_EQ(model.report(), expected);
    EXPECT_EQ(model.selectedID(), app.url);
    EXPECT_EQ(model.apps().size(), 1);
}

// An item another removal took first (the junk cleaning of the same
// confirmation may move a cache) is not counted as freed again.
TEST_F(UninstallRunTest, OrphanRemovalCountsOnlyWhatItMovedItself)
{
    const Leftover taken = leftoverAt(home.write(QStringLiteral("Library/Caches/com.old.app"), 100), 4096);
    const Leftover moved = leftoverAt(home.write(QStringLiteral("Library/Preferences/com.old.app.plist"), 10), 4096);
    UninstallerModel::Engines e = engines({});
    e.orphans = [&](const QList<InstalledApp> &) {
        return QList<OrphanGroup>{{QStringLiteral("com.old.app"), {taken, moved}}};
    };
    UninstallerModel model(e);
    model.setMovers(movers);
    model.scanOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.orphansScanned(); }));
    ASSERT_TRUE(QFile::remove(taken.url));

    model.removeSelectedOrphans();
    ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
    EXPECT_EQ(model.report(), reportOf(UninstallerModel::Report::Kind::orphansRemoved, {}, false, 1, 4096, 0));
    EXPECT_TRUE(model.orphans().isEmpty());
}

TEST_F(UninstallRunTest, OrphanRemovalMovesTickedGroupsWholeAndCountsWhatStayed)
{
    const Leftover gone = leftoverAt(home.write(QStringLiteral("Library/Caches/com.old.app"), 100), 4096);
    const Leftover stuck = leftoverAt(home.write(QStringLiteral("Library/LaunchDaemons/com.old.app.plist"), 10), 4096);
    const Leftover mine = leftoverAt(home.write(QStringLiteral("Library/Caches/com.ana.tool"), 10), 4096);
    ASSERT_EQ(::lchown(QFile::encodeName(stuck.url).constData(), otherUid, otherUid), 0);
    refuseForeign();
    adminStatus = 126;
    UninstallerModel::Engines e = engines({});
    e.orphans = [&](const QList<InstalledApp> &) {
        return QList<OrphanGroup>{{QStringLiteral("com.old.app"), {gone, stuck}}, {QStringLiteral("com.ana.tool"), {mine}}};
    };
    UninstallerModel model(e);
    model.setMovers(movers);
    model.scanOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.orphansScanned(); }));
    EXPECT_EQ(model.orphanDeselected(), QSet<QString>{"com.ana.tool"}) << "named after the login";
    EXPECT_EQ(model.orphanList()->rows().at(1).value("offWhy").toString(),
              "Tem o nome da sua conta: pode ser coisa sua, não de um app");
    EXPECT_EQ(model.selectedOrphanSize(), 2 * 4096);

    model.removeSelectedOrphans();
    ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
    EXPECT_EQ(model.report(), reportOf(UninstallerModel::Report::Kind::orphansRemoved, {}, false, 1, 4096, 1,
                       "“com.old.app.plist” não foi pra Lixeira: você cancelou a senha de admin.",
                       RunOutcome::Stop::Cancelled, "você cancelou a senha de admin"));
    ASSERT_EQ(model.orphans().size(), 2);
    EXPECT_EQ(model.orphans().at(0).items, QList<Leftover>{stuck});
    EXPECT_EQ(model.orphans().at(1).items, QList<Leftover>{mine});
    EXPECT_EQ(trashed(), QStringList{"com.old.app"});

    // Nothing ticked: no run, no new report.
    model.toggle(model.orphans().at(0));
    const auto before = model.report();
    model.removeSelectedOrphans();
    EXPECT_FALSE(model.working());
    EXPECT_EQ(model.report(), before);
}

// An orphan the mover left by its own rules stays in its group, unticked,
// with that reason on its row.
TEST_F(UninstallRunTest, AnOrphanTheMoverLeftByItsRulesSaysWhyOnItsRow)
{
    const Leftover gone = leftoverAt(home.write(QStringLiteral("Library/Caches/com.old.app"), 100), 4096);
    const Leftover stuck = leftoverAt(home.write(QStringLiteral("Library/LaunchDaemons/com.old.app.plist"), 10), 4096);
    ASSERT_EQ(::lchown(QFile::encodeName(stuck.url).constData(), otherUid, otherUid), 0);
    refuseForeign();
    UninstallerModel::Engines e = engines({});
    movers.admin = [](const QByteArray &) { return Trash::AdminRun{1, "0 other-account 0\n"}; };
    e.orphans = [&](const QList<InstalledApp> &) {
        return QList<OrphanGroup>{{QStringLiteral("com.old.app"), {gone, stuck}}};
    };
    UninstallerModel model(e);
    model.setMovers(movers);
    model.scanOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.orphansScanned(); }));
    model.removeSelectedOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));

    EXPECT_EQ(trashed(), QStringList{"com.old.app"});
    ASSERT_EQ(model.orphans().size(), 1);
    Leftover told = stuck;
    told.reason = QStringLiteral("tem partes de outra conta");
    told.defaultOn = false;
    told.refused = true;
    EXPECT_EQ(model.orphans().first().items, QList<Leftover>{told});
}

// A group of a deleted application all of whose leftovers the move would
// leave (each unticked by its finder, saying why) starts unticked, its row
// giving their reasons; one
// with anything that could go starts ticked, and the move says why the
// rest stayed.
TEST_F(UninstallRunTest, AnOrphanGroupTheMoveWouldLeaveWholeStartsUnticked)
{
    Leftover held = leftoverAt(home.write(QStringLiteral("Library/Caches/com.held.app"), 10), 4096, false);
    held.reason = QStringLiteral("é de outra conta");
    Leftover heldToo = leftoverAt(home.write(QStringLiteral("Library/Logs/com.held.app"), 10), 4096, false);
    heldToo.reason = QStringLiteral("tem um disco montado dentro");
    const Leftover part = leftoverAt(home.write(QStringLiteral("Library/Caches/com.mixed.app"), 10), 4096, false);
    const Leftover free = leftoverAt(home.write(QStringLiteral("Library/Logs/com.mixed.app"), 10), 4096);
    UninstallerModel::Engines e = engines({});
    e.orphans = [&](const QList<InstalledApp> &) {
        return QList<OrphanGroup>{{QStringLiteral("com.held.app"), {held, heldToo}},
                                  {QStringLiteral("com.mixed.app"), {part, free}}};
    };
    UninstallerModel model(e);
    model.scanOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.orphansScanned(); }));
    EXPECT_EQ(model.orphanDeselected(), QSet<QString>{"com.held.app"});
    // The unticked group's row says why, every reason of its items.
    const QList<QVariantMap> &rows = model.orphanList()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("offWhy").toString(), "é de outra conta; tem um disco montado dentro");
    EXPECT_EQ(rows.at(1).value("offWhy").toString(), "");
}

// A group holding a row the rules hold back counts, asks about and moves
// only what may go, and names what stays; a group nothing of which may go
// cannot be ticked, before a move or after one that left only such rows.
TEST_F(UninstallRunTest, AnOrphanGroupCountsAndMovesOnlyWhatMayGo)
{
    Leftover held = leftoverAt(home.write(QStringLiteral("Library/Antigosoft"), 10), 8192, false);
    held.reason = QStringLiteral("tem pastas em que outras contas podem escrever");
    const Leftover free = leftoverAt(home.write(QStringLiteral("Library/Caches/com.antigo.soft"), 10), 4096);
    Leftover other = leftoverAt(home.write(QStringLiteral("Library/Caches/com.other.held"), 10), 4096, false);
    other.reason = QStringLiteral("tem partes de outra conta");
    UninstallerModel::Engines e = engines({});
    e.orphans = [&](const QList<InstalledApp> &) {
        return QList<OrphanGroup>{{QStringLiteral("com.antigo.soft"), {held, free}},
                                  {QStringLiteral("com.other.held"), {other}}};
    };
    UninstallerModel model(e);
    model.setMovers(movers);
    model.scanOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.orphansScanned(); }));

    EXPECT_EQ(model.orphanDeselected(), QSet<QString>{"com.other.held"});
    EXPECT_EQ(model.selectedOrphanSize(), 4096) << "the held row is not counted";
    EXPECT_EQ(model.selectedOrphanCount(), 1);
    EXPECT_EQ(model.selectedOrphansStaying(),
              "“Antigosoft” fica onde está: tem pastas em que outras contas podem escrever.");
    EXPECT_EQ(model.selectedOrphanItems(), QList<Leftover>{free});
    const QList<QVariantMap> &rows = model.orphanList()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("total").toLongLong(), 4096);
    EXPECT_TRUE(rows.at(0).value("canGo").toBool());
    EXPECT_EQ(rows.at(0).value("staying").toInt(), 1);
    EXPECT_FALSE(rows.at(1).value("canGo").toBool());

    // Nothing of it may go: it will not tick.
    model.toggle(model.orphans().at(1));
    EXPECT_EQ(model.orphanDeselected(), QSet<QString>{"com.other.held"});
    EXPECT_EQ(model.selectedOrphanSize(), 4096);

    model.removeSelectedOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));
    EXPECT_EQ(trashed(), QStringList{"com.antigo.soft"});
    EXPECT_TRUE(QFileInfo::exists(held.url)) << "never handed to the move";
    EXPECT_EQ(model.report()->outcome.freed, 4096);
    // What is left of the group may not go: unticked, saying why, and the
    // removal has nothing more to take.
    ASSERT_EQ(model.orphans().size(), 2);
    EXPECT_EQ(model.orphans().at(0).items, QList<Leftover>{held});
    EXPECT_TRUE(model.orphanDeselected().contains("com.antigo.soft"));
    EXPECT_EQ(model.orphanList()->rows().at(0).value("offWhy").toString(),
              "tem pastas em que outras contas podem escrever");
    EXPECT_EQ(model.selectedOrphanCount(), 0);
    EXPECT_EQ(model.selectedOrphansStaying(), "");
}

// An application's systemd user unit is switched off only once its file is
// in the Trash, by the uninstall, a Flatpak's uninstall and the orphan
// removal alike: a file the Trash cannot take, or one that overrides a
// copy that still loads in its place, leaves its unit and links as they
// were. A file whose name systemctl would read as a pattern over every unit
// is no unit: it moves, and nothing is switched off. A stand-in systemctl
// at the system root, where the application calls it, logs every call and
// whether the unit's file was still there when it was called.
TEST_F(UninstallRunTest, AUnitIsSwitchedOffOnlyOnceItsFileIsInTheTrash)
{
    enum class Run { Uninstall, Flatpak, Orphans };
    struct Case {
        const char *name;
        Run run;
        bool trashIsAFile;
        bool packageCopy; // a package's copy of the unit loads once the file went
        bool switchedOff;
        const char *unit = "com.example.acme.service";
    };
    const Case cases[] = {
        {"uninstalled", Run::Uninstall, false, false, true},
        {"uninstall, the Trash a file", Run::Uninstall, true, false, false},
        {"uninstall, a package's copy", Run::Uninstall, false, true, false},
        {"a Flatpak, the Trash a file", Run::Flatpak, true, false, false},
        {"orphans", Run::Orphans, false, false, true},
        {"orphans, the Trash a file", Run::Orphans, true, false, false},
        {"uninstalled, a pattern's name", Run::Uninstall, false, false, false, "com.example.acme-*.service"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        const auto [file, link] = enabledUnit(caseHome, QString::fromUtf8(c.unit));
        if (c.packageCopy)
            caseHome.write(QStringLiteral("root/usr/lib/systemd/user/com.example.acme.service"), 10);
        if (c.trashIsAFile)
            caseHome.write(QStringLiteral(".local/share/Trash"), 10);
        const QString record = caseHome.path() + QStringLiteral("/calls");
        QFile tool(caseHome.mkdir(QStringLiteral("root/usr/bin")) + QStringLiteral("/systemctl"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n"
                                  "[ -e '%2' ] && echo 'its file is there' >> '%1'\nexit 0\n")
                       .arg(record, file)
                       .toUtf8());
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);

        const Leftover unit = leftoverAt(file, 4096);
        UninstallerModel::Engines e = engines({unit});
        bool flatpakAsked = false;
        if (c.run == Run::Flatpak) {
            InstalledApp flatpak = appAt(caseHome.mkdir(QStringLiteral(".local/share/flatpak/app/com.example.acme")),
                                         QStringLiteral("Acme"));
            flatpak.kind = InstalledApp::Kind::flatpak;
            e.installedApps = [flatpak] { return QList<InstalledApp>{flatpak}; };
            e.flatpakFound = [] { return true; };
            e.removeFlatpak = [&](const InstalledApp &) {
                flatpakAsked = true;
                return FlatpakUninstall::Result{FlatpakUninstall::Outcome::Done};
            };
        } else {
            const InstalledApp bundle = appAt(caseHome.path() + QStringLiteral("/Applications/Acme.app"), "Acme");
            caseHome.write(QStringLiteral("Applications/Acme.app/Contents/Info.plist"), 10);
            e.installedApps = [bundle] { return QList<InstalledApp>{bundle}; };
        }
        e.orphans = [&](const QList<InstalledApp> &) {
            return QList<OrphanGroup>{{QStringLiteral("com.example.acme"), {unit}}};
        };
        UninstallerModel model(e);
        if (c.run == Run::Orphans) {
            model.scanOrphans();
            ASSERT_TRUE(waitUntil([&] { return model.orphansScanned(); }));
            model.removeSelectedOrphans();
        } else {
            selectAndWait(model);
            model.uninstall();
        }
        ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));

        QFile calls(record);
        const QByteArray recorded = calls.open(QIODevice::ReadOnly) ? calls.readAll() : QByteArray();
        EXPECT_EQ(recorded, c.switchedOff ? QByteArray("--user disable --now -- com.example.acme.service\n") : QByteArray())
            << "switched off once its file is in the Trash, never before";
        EXPECT_EQ(QFileInfo::exists(file), c.trashIsAFile);
        EXPECT_FALSE(flatpakAsked);
    }
}

// A unit whose file went to the Trash while systemctl could not switch it
// off (it failed, say for want of a user bus, or is not there) leaves its
// link in "default.target.wants": the search again counts it as left, lists
// it with why, and the report says systemctl did not switch the unit off.
TEST_F(UninstallRunTest, TheLinksOfAUnitSystemctlDidNotSwitchOffAreCountedAndTold)
{
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "systemctl fails" : "no systemctl");
        TempHome caseHome;
        const auto [file, link] = enabledUnit(caseHome);
        if (present) {
            QFile tool(caseHome.mkdir(QStringLiteral("root/usr/bin")) + QStringLiteral("/systemctl"));
            ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\necho 'Failed to connect to bus: No medium found' >&2\nexit 1\n");
            tool.close();
            tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        }
        const InstalledApp bundle = appAt(caseHome.path() + QStringLiteral("/Applications/Acme.app"), "Acme");
        caseHome.write(QStringLiteral("Applications/Acme.app/Contents/Info.plist"), 10);
        UninstallerModel::Engines e = engines({leftoverAt(file, 4096)});
        e.installedApps = [bundle] { return QList<InstalledApp>{bundle}; };
        UninstallerModel model(e);
        selectAndWait(model);
        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));

        EXPECT_FALSE(QFileInfo::exists(file));
        ASSERT_TRUE(QFileInfo(link).isSymLink());
        ASSERT_TRUE(model.report());
        EXPECT_EQ(model.report()->kind, UninstallerModel::Report::Kind::uninstalled);
        EXPECT_EQ(model.report()->outcome.stayed, 1);
        EXPECT_EQ(model.report()->outcome.stop, RunOutcome::Stop::StepFailed);
        const QVariantMap words = model.reportForQml().toMap();
        EXPECT_EQ(words.value("title").toString(), "Acme saiu, mas 1 itens ficaram");
        EXPECT_EQ(words.value("text").toString(),
                  "O systemctl não desligou “com.example.acme.service”, e o atalho que liga ele ficou.");
        EXPECT_EQ(model.activitySource()->report().outcome->note(), "O systemctl falhou");
        ASSERT_EQ(model.leftovers().size(), 1);
        EXPECT_EQ(model.leftovers().first().url, link);
        EXPECT_EQ(model.leftovers().first().reason,
                  "liga o serviço “com.example.acme.service”, que o systemctl não desligou");
    }
}

// The same for a deleted application's unit removed with its orphan group:
// the link left stays in the group, and the bar says systemctl did not
// switch the unit off.
TEST_F(UninstallRunTest, AnOrphanUnitSystemctlDidNotSwitchOffLeavesItsLinkInItsGroup)
{
    TempHome caseHome;
    const auto [file, link] = enabledUnit(caseHome);
    QFile tool(caseHome.mkdir(QStringLiteral("root/usr/bin")) + QStringLiteral("/systemctl"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\necho 'Failed to connect to bus: No medium found' >&2\nexit 1\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    const Leftover unit = leftoverAt(file, 4096);
    UninstallerModel::Engines e = engines({});
    e.orphans = [&](const QList<InstalledApp> &) {
        return QList<OrphanGroup>{{QStringLiteral("com.example.acme"), {unit}}};
    };
    UninstallerModel model(e);
    model.scanOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.orphansScanned(); }));
    model.removeSelectedOrphans();
    ASSERT_TRUE(waitUntil([&] { return model.report().has_value() && !model.working(); }));

    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(model.report()->outcome.moved, 1);
    EXPECT_EQ(model.report()->outcome.stayed, 1);
    EXPECT_EQ(model.report()->outcome.stop, RunOutcome::Stop::StepFailed);
    EXPECT_EQ(model.report()->outcome.stopText,
              "o systemctl não desligou “com.example.acme.service”, e o atalho que liga ele ficou");
    ASSERT_EQ(model.orphans().size(), 1);
    ASSERT_EQ(model.orphans().first().items.size(), 1);
    EXPECT_EQ(model.orphans().first().items.first().url, link);

    // The link, of 0 bytes, is an item to move another time.
    EXPECT_EQ(model.selectedOrphanCount(), 1);
    model.removeSelectedOrphans();
    ASSERT_TRUE(waitUntil([&] { return !model.working() && model.orphans().isEmpty(); }));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(model.report()->outcome.moved, 1);
}

// How the password step ended is told apart wherever it is used: dismissed
// by the user, no way to ask for it here, or the script failed. Only the
// first is worded as the user's choice.
TEST_F(UninstallRunTest, ThePasswordStepsOutcomesAreToldApart)
{
    struct Case {
        int status;
        RunOutcome::Stop stop;
        const char *text;
    };
    const Case cases[] = {
        {126, RunOutcome::Stop::Cancelled, "você cancelou a senha de admin"},
        {127, RunOutcome::Stop::CannotAsk, "não deu pra pedir a senha de admin neste computador"},
        {1, RunOutcome::Stop::AdminFailed, "o movimento com a senha de admin falhou"},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        QDir(Locations::trashFiles()).removeRecursively(); // each case's bundle takes the same name there
        const QString dir = QStringLiteral("caso%1").arg(++number);
        app = appAt(home.path() + "/" + dir + "/Acme.app", QStringLiteral("Acme"));
        home.write(dir + "/Acme.app/Contents/Info.plist", 100);
        const Leftover system = leftoverAt(home.write(dir + "/LaunchDaemons/com.example.acme.plist", 10), 4096);
        ASSERT_EQ(::lchown(QFile::encodeName(system.url).constData(), otherUid, otherUid), 0);
        refuseForeign();
        QDir(Locations::trashFiles()).removeRecursively(); // the last case's bundle
        adminStatus = c.status;
        UninstallerModel::Engines e = engines({system});
        e.orphans = [&](const QList<InstalledApp> &) {
            return QList<OrphanGroup>{{QStringLiteral("com.example.acme"), {system}}};
        };
        UninstallerModel model(e);
        model.setMovers(movers);
        selectAndWait(model);

        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
        ASSERT_TRUE(model.report());
        EXPECT_EQ(model.report()->kind, UninstallerModel::Report::Kind::cancelled);
        EXPECT_EQ(model.report()->outcome.stop, c.stop);
        EXPECT_EQ(model.report()->outcome.stopText, QString::fromUtf8(c.text));
        EXPECT_EQ(model.report()->outcome.moved, 0) << "the step moved none of it, so nothing else went";
        EXPECT_EQ(model.report()->outcome.freed, 0);
        EXPECT_EQ(model.report()->outcome.stayed, 2);
        EXPECT_EQ(model.activitySource()->report().outcome, model.report()->outcome) << "the island reads the same";
        EXPECT_TRUE(QFileInfo::exists(system.url));
        EXPECT_TRUE(QFileInfo::exists(app.url));
        EXPECT_EQ(model.apps().size(), 1);
        EXPECT_EQ(model.selectedID(), std::optional(app.url));

        model.scanOrphans();
        ASSERT_TRUE(waitUntil([&] { return model.orphansScanned() && !model.findingOrphans(); }));
        model.removeSelectedOrphans();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
        ASSERT_TRUE(model.report());
        EXPECT_EQ(model.report()->kind, UninstallerModel::Report::Kind::orphansRemoved);
        EXPECT_EQ(model.report()->outcome.stayed, 1);
        EXPECT_EQ(model.report()->outcome.moved, 0);
        EXPECT_EQ(model.report()->outcome.stop, c.stop);
        EXPECT_EQ(model.report()->outcome.title(), "Nada foi pra Lixeira");
        EXPECT_EQ(model.activitySource()->report().outcome, model.report()->outcome);
        EXPECT_TRUE(model.reportForQml().toMap().value("outcome").toMap().value("text").toString().contains(
            QString::fromUtf8(c.text)));
    }
}

// A vendor folder swapped for a link to the user's documents between the
// search and the removal: the leftover inside it stays, counted as left and
// never as moved, whether or not the documents hold a folder of its name,
// and the documents are untouched; the uninstall and the orphan removal
// alike.
TEST_F(UninstallRunTest, ALeftoverBehindAVendorFolderSwappedForALinkStays)
{
    for (const bool namesThere : {true, false}) {
        SCOPED_TRACE(namesThere ? "the link's folder holds its name" : "the link's folder holds other things");
        TempHome caseHome;
        GioHome::follow(caseHome);
        caseHome.write(QStringLiteral("Applications/Acme.app/Contents/Info.plist"), 100);
        app = appAt(caseHome.path() + QStringLiteral("/Applications/Acme.app"), QStringLiteral("Acme"));
        const QString support = caseHome.path() + QStringLiteral("/Library/Application Support");
        caseHome.write(QStringLiteral("Library/Application Support/Vendor/Acme/data"), 100);
        const Leftover inVendor = leftoverAt(support + QStringLiteral("/Vendor/Acme"), 4096, true, support);
        UninstallerModel::Engines e = engines({inVendor});
        e.orphans = [&](const QList<InstalledApp> &) {
            return QList<OrphanGroup>{{QStringLiteral("com.example.acme"), {inVendor}}};
        };
        UninstallerModel model(e);
        model.setMovers(movers);
        selectAndWait(model);
        const QString notes = caseHome.write(namesThere ? QStringLiteral("Documents/Acme/notas.txt")
                                                        : QStringLiteral("Documents/Outro/notas.txt"),
                                             500);
        ASSERT_TRUE(QDir().rename(support + QStringLiteral("/Vendor"), support + QStringLiteral("/Vendor.antes")));
        ASSERT_TRUE(QFile::link(caseHome.path() + QStringLiteral("/Documents"), support + QStringLiteral("/Vendor")));

        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
        UninstallerModel::Report expected = reportOf(UninstallerModel::Report::Kind::uninstalled, "Acme", true, 1,
                                                     1000, 1, "“Acme” não foi pra Lixeira: a pasta procurada mudou desde a busca.");
        expected.outcome.stayedWhy = "a pasta procurada mudou desde a busca";
        expected.appID = app.id();
        EXPECT_EQ(model.report(), expected);
        EXPECT_EQ(trashed(), QStringList{"Acme.app"});
        EXPECT_EQ(QFileInfo(notes).size(), 500);

        model.scanOrphans();
        ASSERT_TRUE(waitUntil([&] { return model.orphansScanned() && !model.findingOrphans(); }));
        model.removeSelectedOrphans();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
        expected = reportOf(UninstallerModel::Report::Kind::orphansRemoved, {}, false, 0, 0, 1,
                            "“Acme” não foi pra Lixeira: a pasta procurada mudou desde a busca.");
        expected.outcome.stayedWhy = "a pasta procurada mudou desde a busca";
        EXPECT_EQ(model.report(), expected);
        EXPECT_EQ(QFileInfo(notes).size(), 500);
        EXPECT_EQ(trashed(), QStringList{"Acme.app"});
        EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/Vendor.antes/Acme/data")));
    }
}

namespace {

// A file of `bytes` at the byte path `path` holding `head` first.
void writeAt(const QByteArray &path, const QByteArray &head, qint64 bytes)
{
    // The folders on the way as their bytes too.
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);
    QFile file;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write(head + QByteArray(bytes - head.size(), 'x'));
}

bool exists(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

// An AppImage and a launcher left by a deleted program are listed, measured,
// moved and checked again as their own bytes, whatever their names hold: in
// the Trash each keeps its name, and its restore path is written escaped.
TEST(UninstallerNames, AnAppImageAndADeadLauncherOfAnyNameMoveAsThemselves)
{
    struct Case {
        const char *name;
        QByteArray stem; // the AppImage's name before its version
        QString shown;
        QByteArray launcher;
    };
    const Case cases[] = {
        {"text", "CafeBar", QStringLiteral("CafeBar"), "CafeVelho.desktop"},
        {"Latin-1", "Caf\xe9" "Bar", QStringLiteral("Caf\uFFFDBar"), "Caf\xe9" "Velho.desktop"},
        {"no text at all", "\xff\xfe" "Bar", QStringLiteral("\uFFFD\uFFFDBar"), "\xff\xfe" "Velho.desktop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        GioHome::follow(home);
        Permissoes::shared().reset();
        const QByteArray h = QFile::encodeName(home.path());
        const QByteArray image = h + "/AppImages/" + c.stem + "-1.0.AppImage";
        writeAt(image, QByteArray("\x7f" "ELF\x02\x01\x01\x00" "AI\x02", 11), 50000);
        // The launcher of a program deleted from a folder still there.
        home.mkdir(QStringLiteral("Applications"));
        const QByteArray launcher = h + "/.local/share/applications/" + c.launcher;
        writeAt(launcher, "[Desktop Entry]\nType=Application\nExec=" + h + "/Applications/velho.AppImage %U\n", 100);
        UninstallerModel model(UninstallerModel::Engines::real());

        model.loadApps();
        ASSERT_TRUE(waitUntil([&] { return !model.apps().isEmpty() && model.apps().first().size.has_value(); }));
        ASSERT_EQ(model.apps().size(), 1);
        const InstalledApp app = model.apps().first();
        EXPECT_EQ(app.name, c.shown);
        EXPECT_EQ(app.nativePath(), image);
        EXPECT_GE(*app.size, 50000) << "measured as itself";
        model.select(app);
        ASSERT_TRUE(waitUntil([&] { return !model.findingLeftovers(); }));
        model.uninstall();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
        ASSERT_TRUE(model.report());
        EXPECT_TRUE(model.report()->bundleGone);
        EXPECT_EQ(model.report()->outcome.stayed, 0);

        model.scanOrphans();
        ASSERT_TRUE(waitUntil([&] { return model.orphansScanned() && !model.findingOrphans(); }));
        ASSERT_EQ(model.orphans().size(), 1);
        ASSERT_EQ(model.orphans().first().items.size(), 1);
        EXPECT_EQ(model.orphans().first().items.first().nativePath(), launcher);
        model.removeSelectedOrphans();
        ASSERT_TRUE(waitUntil([&] { return !model.working(); }));
        EXPECT_EQ(model.report()->outcome.moved, 1);
        EXPECT_EQ(model.report()->outcome.stayed, 0);

        // On disk: each moved, under its own name, its path escaped.
        const QByteArray trash = QFile::encodeName(Locations::trashFiles());
        const QByteArray info = trash.left(trash.lastIndexOf('/')) + "/info/";
        for (const QByteArray &path : {image, launcher}) {
            const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
            EXPECT_FALSE(exists(path)) << "still in place";
            EXPECT_TRUE(exists(trash + '/' + name)) << "not in the Trash";
            QFile record;
            const int fd = ::open((info + name + ".trashinfo").constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_TRUE(record.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
            EXPECT_TRUE(record.readAll().contains("\nPath=" + path.toPercentEncoding("/") + '\n'));
        }
        // Checked again: neither is found any more.
        model.loadApps();
        ASSERT_TRUE(waitUntil([&] { return !model.loadingApps(); }));
        EXPECT_TRUE(model.apps().isEmpty());
        model.scanOrphans();
        ASSERT_TRUE(waitUntil([&] { return model.orphansScanned() && !model.findingOrphans(); }));
        EXPECT_TRUE(model.orphans().isEmpty());
    }
}

namespace {

const QByteArray appImageHead("\x7f" "ELF\x02\x01\x01\x00" "AI\x02", 11);

// The leftovers found for `app` among the installed `apps`, as paths below
// the home `h`.
QByteArrayList leftoversBelow(const InstalledApp &app, const QList<InstalledApp> &apps, const QByteArray &h)
{
    QByteArrayList paths;
    for (const Leftover &item : LeftoverFinder::find(LeftoverFinder::identity(app, apps)))
        paths.append(item.nativePath().mid(h.size() + 1));
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

// An application's name is compared as its bytes: one that is not text
// claims only a folder of the very same bytes, never one that reads the same
// once decoded, nor one that differs only in case; a name that is text keeps
// matching regardless of case.
TEST(UninstallerNames, LeftoversMatchOnlyTheNamesOwnBytes)
{
    struct Case {
        const char *name;
        QByteArray stem;
        QByteArrayList folders;
        QByteArrayList found;
    };
    const Case cases[] = {
        {"Latin-1", "Ma\xe7\xe3", {"Ma\xe7\xe3", "Ma\xf1\xf3", "MA\xe7\xe3"}, {".config/Ma\xe7\xe3"}},
        {"text", "Maçã", {"MAÇÃ", "Maca", "Ma\xe7\xe3"}, {".config/MAÇÃ"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QByteArray h = QFile::encodeName(home.path());
        writeAt(h + "/Applications/" + c.stem + "-0.9.AppImage", appImageHead, 5000);
        for (const QByteArray &folder : c.folders)
            writeAt(h + "/.config/" + folder + "/outro.txt", "x", 100);
        const QList<InstalledApp> apps = AppScanner::installedApps();
        ASSERT_EQ(apps.size(), 1);
        EXPECT_EQ(leftoversBelow(apps.first(), apps, h), c.found);
    }
}

// Two AppImages whose names read alike are two applications: each has its
// own identity, is selected as itself and claims only its own folder.
TEST(UninstallerNames, TwoApplicationsThatReadAlikeAreTwo)
{
    TempHome home;
    const QByteArray h = QFile::encodeName(home.path());
    for (const QByteArray &stem : {QByteArray("Ma\xe7\xe3"), QByteArray("Ma\xf1\xf3")}) {
        writeAt(h + "/Applications/" + stem + "-0.9.AppImage", appImageHead, 5000);
        writeAt(h + "/.config/" + stem + "/dados.txt", "x", 100);
    }
    const QList<InstalledApp> apps = AppScanner::installedApps();
    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps[0].url, apps[1].url) << "they read alike";
    EXPECT_NE(apps[0].id(), apps[1].id());
    for (const InstalledApp &app : apps) {
        const QByteArray stem = app.nativePath().mid(h.size() + 14).chopped(int(sizeof("-0.9.AppImage") - 1));
        EXPECT_EQ(leftoversBelow(app, apps, h), QByteArrayList{".config/" + stem}) << stem.toHex().toStdString();
    }

    // Each is measured, listed and selected as itself.
    UninstallerModel model(UninstallerModel::Engines::real());
    model.loadApps();
    ASSERT_TRUE(waitUntil([&] {
        return model.apps().size() == 2 && model.apps()[0].size && model.apps()[1].size;
    }));
    EXPECT_EQ(model.filteredAppList()->rowCount(), 2);
    const InstalledApp second = model.apps().at(1);
    model.select(QVariant(UninstallerPresenter::app(second, {})));
    EXPECT_EQ(model.selectedID(), second.id());
    ASSERT_TRUE(waitUntil([&] { return !model.findingLeftovers(); }));
    ASSERT_EQ(model.leftovers().size(), 1);
    EXPECT_EQ(model.leftovers().first().nativePath(), h + "/.config/" + second.nativePath().mid(h.size() + 14).chopped(13));
}

// An icon is its application's by the very bytes its launcher's Icon= names:
// listed with the application, and in the orphan tab's group once the
// application is gone; a picture whose name only reads the same is not.
TEST(UninstallerNames, AnIconGoesByTheBytesItsLauncherNames)
{
    struct Case {
        const char *name;
        QByteArray stem; // the AppImage's name before its version
        QByteArray icon;
        QByteArray lookAlike;
    };
    const Case cases[] = {
        {"text", "CafeBar", "appimagekit_ab12_cafebar", "appimagekit_ab12_caf\xe9" "bar"},
        {"Latin-1", "Caf\xe9" "Bar", "appimagekit_ab12_caf\xe9" "bar", "appimagekit_ab12_caf\xf1" "bar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QByteArray h = QFile::encodeName(home.path());
        const QByteArray image = h + "/Applications/" + c.stem + "-1.0.AppImage";
        writeAt(image, appImageHead, 5000);
        const QByteArray launcher = ".local/share/applications/appimagekit_ab12-" + c.stem + ".desktop";
        writeAt(h + '/' + launcher, "[Desktop Entry]\nType=Application\nExec=" + image + " %U\nIcon=" + c.icon + '\n', 100);
        const QByteArray icons = ".local/share/icons/hicolor/256x256/apps/";
        writeAt(h + '/' + icons + c.icon + ".png", "png", 300);
        writeAt(h + '/' + icons + c.lookAlike + ".png", "png", 300);
        const QByteArrayList expected{launcher, icons + c.icon + ".png"};

        const QList<InstalledApp> apps = AppScanner::installedApps();
        ASSERT_EQ(apps.size(), 1);
        EXPECT_EQ(leftoversBelow(apps.first(), apps, h), expected);

        ASSERT_EQ(::unlink(image.constData()), 0);
        const QList<OrphanGroup> groups = OrphanFinder::find({});
        ASSERT_EQ(groups.size(), 1);
        QByteArrayList grouped;
        for (const Leftover &item : groups.first().items)
            grouped.append(item.nativePath().mid(h.size() + 1));
        std::sort(grouped.begin(), grouped.end());
        EXPECT_EQ(grouped, expected);
    }
}

// Launchers of deleted programs whose names read alike are two groups, each
// keyed by its own bytes and titled as it reads; a launcher whose program is
// there under a name that is not text is no orphan.
TEST(UninstallerNames, OrphanGroupsAreKeyedByTheNamesBytes)
{
    TempHome home;
    const QByteArray h = QFile::encodeName(home.path());
    home.mkdir(QStringLiteral("Applications"));
    for (const QByteArray &name : {QByteArray("Velh\xe9"), QByteArray("Velh\xe8"), QByteArray("Vivo\xe9")})
        writeAt(h + "/.local/share/applications/" + name + ".desktop",
                "[Desktop Entry]\nType=Application\nExec=" + h + "/Applications/" + name + ".AppImage\n", 100);
    writeAt(h + "/Applications/Vivo\xe9.AppImage", "#!/bin/sh\n", 100);
    const QList<OrphanGroup> groups = OrphanFinder::find({});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_NE(groups[0].id(), groups[1].id());
    for (const OrphanGroup &group : groups) {
        ASSERT_EQ(group.items.size(), 1);
        EXPECT_EQ(NativePath::bytes(group.bundleID) + ".desktop", group.items.first().nativePath().mid(h.size() + 27));
        const QVariantMap row = UninstallerPresenter::orphans({group}, {}).first();
        EXPECT_EQ(row.value(QStringLiteral("title")).toString(), QStringLiteral("Velh\uFFFD"));
        EXPECT_EQ(row.value(QStringLiteral("bundleID")).toString(), group.bundleID);
    }
}

// A size the search could not read whole is never shown as one: what it
// read followed by "ou mais", or, with nothing read, unknown, for a
// leftover and for an orphan group alike.
TEST(UninstallerNames, ASizeNotReadWholeIsNeverShownAsOne)
{
    const auto item = [](qint64 size, bool known) {
        Leftover leftover;
        leftover.url = QStringLiteral("/home/u/.cache/x");
        leftover.size = size;
        leftover.sizeKnown = known;
        return leftover;
    };
    struct Case {
        const char *what;
        QList<Leftover> items;
        QString first; // the first item's size as shown
        QString total;
    };
    const Case cases[] = {
        {"read whole", {item(12000, true), item(0, true)}, "12 KB", "12 KB"},
        {"a folder in it not read", {item(12000, false), item(3000, true)}, "12 KB ou mais", "15 KB ou mais"},
        {"nothing of it read", {item(0, false)}, "tamanho desconhecido", "tamanho desconhecido"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UninstallerPresenter::leftover(c.items.first(), false).value(QStringLiteral("sizeText")).toString(),
                  c.first);
        const QVariantMap row = UninstallerPresenter::orphans({OrphanGroup{QStringLiteral("x"), c.items}}, {}).first();
        EXPECT_EQ(row.value(QStringLiteral("totalText")).toString(), c.total);
    }
}
