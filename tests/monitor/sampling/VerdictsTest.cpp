/*
 * Checks the sentences and tones that Leitor derives from one EntradaLeitura, resource by
 * resource, then the overall verdict and the number formats those sentences use. Each test starts
 * from the same quiet machine built by base() and changes a few fields at a time, so later
 * expectations in a test depend on what earlier lines left set. Expected sentences that mention
 * the Mac or macOS go through Words::local before they are compared, while the others are compared
 * as written.
 */
#include "MonitorLeitura.h"
#include "Words.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Tom = Leitura::Tom;

// The uid is the current user's, so these count as the user's own processes unless a test changes
// it.
ProcInfo busy(qint32 pid, const QString &path, double cpu, qint64 memory = 0)
{
    ProcInfo p;
    p.pid = pid;
    p.path = path;
    p.cpu = cpu;
    p.memory = memory;
    p.uid = getuid();
    return p;
}

// The id matters as much as the name: "system" is worded as the operating system, and cpuAltaHa is
// looked up by id.
AppGroup group(const QString &id, const QString &name, QList<ProcInfo> procs)
{
    return AppGroup{id, name, std::nullopt, procs};
}

// One core makes a process's CPU percentage equal to its share of the machine, so figures pass
// through undivided. Memory is 16 GiB in binary units, while the disk is a decimal 1 TB, half of
// it free.
EntradaLeitura base()
{
    EntradaLeitura e;
    e.nucleos = 1;
    e.snapshot.memTotal = 16LL << 30;
    e.snapshot.diskTotal = 1000000000000;
    e.snapshot.diskFree = 500000000000;
    return e;
}

} // namespace

TEST(Verdicts, Cpu)
{
    EntradaLeitura e = base();
    e.snapshot.cpuUser = 60;
    e.snapshot.cpuSystem = 30;
    // With no groups there is no one to name, so even 60 + 30 = 90% reads as calm.
    EXPECT_EQ(Leitor::cpu(e), (Leitura{"CPU folgada", "Nada puxando agora.", Tom::calmo}));

    e.grupos = {group("proc:x", "x", {busy(1, "/bin/x", 50)})};
    Leitura l = Leitor::cpu(e);
    EXPECT_EQ(l.frase, QStringLiteral("CPU no talo: x lidera com 50%"));
    EXPECT_EQ(l.apoio, Words::local(QStringLiteral("O Mac tá 90% ocupado e pode engasgar.")));
    EXPECT_EQ(l.tom, Tom::alerta);

    // 75 s of sustained use names the culprit, with the time cut down to whole minutes. At 59 s,
    // further down, the general sentence returns.
    e.cpuAltaHa = {{"proc:x", 75}};
    EXPECT_EQ(Leitor::cpu(e), (Leitura{"x tá segurando a CPU há 1 min",
                                      Words::local("50% da CPU do Mac, sem soltar. Se você não tá usando, vale fechar."), Tom::alerta}));
    // Same duration, smaller share: at 30% instead of 50% the tone drops from alerta to atencao.
    e.grupos = {group("proc:x", "x", {busy(1, "/bin/x", 30)})};
    EXPECT_EQ(Leitor::cpu(e).tom, Tom::atencao);
    e.cpuAltaHa = {{"proc:x", 59}};
    EXPECT_TRUE(Leitor::cpu(e).frase.startsWith("CPU no talo: "));

    e.snapshot.cpuUser = 20;
    e.snapshot.cpuSystem = 5;
    // The system's figure is the sum of its processes, 1 + 20 = 21%, set against 25% for the whole
    // machine.
    e.grupos = {group("system", "macOS (sistema)", {busy(2, "/usr/libexec/launchd", 1), busy(3, "/System/mds_stores", 20)})};
    EXPECT_EQ(Leitor::cpu(e), (Leitura{Words::local("O macOS tá usando 21% da CPU"), Words::local("O Mac todo tá em 25%, ainda sobra fôlego."), Tom::calmo}));

    // With four cores the process's 20% of one core becomes 20 / 4 = 5% of the machine. The
    // snapshot's 25% already covers all cores and isn't divided.
    e.nucleos = 4;
    e.grupos = {group("proc:y", "y", {busy(1, "/bin/y", 20)})};
    EXPECT_EQ(Leitor::cpu(e), (Leitura{"CPU tranquila: 25% em uso", "Quem mais usa é y, com 5%.", Tom::calmo}));
    e.snapshot.cpuUser = 40;
    EXPECT_EQ(Leitor::cpu(e).frase, QStringLiteral("CPU movimentada: 45% em uso"));
}

TEST(Verdicts, Memory)
{
    EntradaLeitura e = base();
    e.snapshot.pressao = 4;
    // Pressure 4 alone raises nothing while there is no group to point at.
    EXPECT_EQ(Leitor::memoria(e), (Leitura{"Memória tranquila", "", Tom::calmo}));
    e.grupos = {group("proc:big", "Big", {busy(1, "/bin/big", 0, 4LL << 30)})};
    // Memory uses binary units: 2000000000 / 1024³ = 1.86 GB. Half that swap, in the next case, is
    // not mentioned.
    e.snapshot.swapUsado = 2000000000;
    EXPECT_EQ(Leitor::memoria(e),
              (Leitura{"Memória no limite", "Big ocupa 4 GB. Feche algo pesado. Já tem 1,86 GB indo pro disco (swap).", Tom::alerta}));
    e.snapshot.swapUsado = 1000000000;
    e.snapshot.pressao = 2;
    EXPECT_EQ(Leitor::memoria(e),
              (Leitura{"Memória apertada: Big ocupa 4 GB", Words::local("O macOS já tá comprimindo memória pra dar conta."), Tom::atencao}));
    e.snapshot.pressao = 1;
    // 8 GiB of the 16 GiB in base() gives the 50%.
    e.grupos = {group("system", "macOS (sistema)", {busy(1, "/sbin/x", 0, 8LL << 30)})};
    EXPECT_EQ(Leitor::memoria(e), (Leitura{Words::local("O macOS ocupa 50% da memória"), Words::local("Sem aperto: o macOS ainda tem folga."), Tom::calmo}));
}

TEST(Verdicts, GpuDiskNetwork)
{
    EntradaLeitura e = base();
    EXPECT_EQ(Leitor::gpu(e), (Leitura{"GPU sem leitura", "", Tom::calmo}));
    e.snapshot.gpu = 14.4;
    EXPECT_EQ(Leitor::gpu(e), (Leitura{"GPU folgada: 14%", "Nada de pesado na tela agora.", Tom::calmo}));
    e.snapshot.gpu = 90;
    EXPECT_EQ(Leitor::gpu(e), (Leitura{"GPU em 90%", "Abra este card pra ver quem tá usando.", Tom::atencao}));

    // 40 GB of 1 TB is 4%, under the 5% the sentence warns about.
    e.snapshot.diskFree = 40000000000; // 4 %
    EXPECT_EQ(Leitor::disco(e), (Leitura{"Disco quase cheio: 40 GB livres", Words::local("Abaixo de 5% o Mac começa a sofrer. Vale limpar."), Tom::alerta}));
    ProcInfo writer = busy(1, "/bin/w", 0);
    writer.uso.gravando = 6000000;
    // A heavy writer takes over the headline from the nearly full disk, and the tone becomes
    // atencao; the free space moves to the supporting line.
    e.grupos = {group("proc:w", "w", {writer})};
    EXPECT_EQ(Leitor::disco(e), (Leitura{"w tá gravando 6 MB/s", "Sobram 40 GB livres.", Tom::atencao}));
    e.snapshot.diskFree = 90000000000;
    // Clearing the groups removes the writer, which would otherwise still lead the sentence.
    e.grupos.clear();
    EXPECT_EQ(Leitor::disco(e).frase, QStringLiteral("Disco apertando: 90 GB livres"));
    e.snapshot.diskFree = 500000000000;
    e.snapshot.diskRead = 1000001;
    EXPECT_EQ(Leitor::disco(e), (Leitura{"Disco trabalhando leve", "500 GB livres de 1 TB.", Tom::calmo}));

    e.snapshot.netDown = 1500.7;
    // Until temRede is set, the rate already in the snapshot is withheld and the verdict says it
    // is measuring.
    EXPECT_EQ(Leitor::rede(e), (Leitura{"Medindo a rede…", "", Tom::calmo}));
    e.temRede = true;
    EXPECT_EQ(Leitor::rede(e), (Leitura{"Internet quieta", "↓ 2 KB/s · ↑ 0 bytes/s agora.", Tom::calmo}));
    ProcInfo sender = busy(1, "/bin/s", 0);
    sender.uso.enviando = 60000;
    e.grupos = {group("proc:s", "s", {sender})};
    EXPECT_EQ(Leitor::rede(e), (Leitura{"s tá enviando 60 KB/s", Words::local("O Mac todo: ↓ 2 KB/s · ↑ 0 bytes/s."), Tom::calmo}));
}

TEST(Verdicts, BatteryAndTemperature)
{
    EntradaLeitura e = base();
    EXPECT_EQ(Leitor::bateria(e), (Leitura{"Sem bateria", "", Tom::calmo}));
    e.snapshot.battery = BatteryInfo{14, false, false, 30, std::nullopt, std::nullopt, -10.0};
    EXPECT_EQ(Leitor::bateria(e), (Leitura{"Bateria acabando: 14%", "No ritmo atual dura mais 30 min. Hora da tomada.", Tom::alerta}));
    // No time estimate this time, so the power draw is shown instead, without its sign: -30.0
    // reads as 30,0 W.
    e.snapshot.battery = BatteryInfo{15, false, false, std::nullopt, std::nullopt, std::nullopt, -30.0};
    EXPECT_EQ(Leitor::bateria(e), (Leitura{"Calculando quanto dura nesse ritmo", Words::local("O Mac tá puxando 30,0 W da bateria."), Tom::atencao}));
    e.snapshot.battery = BatteryInfo{80, true, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(Leitor::bateria(e), (Leitura{"Carregando: 80%", "", Tom::calmo}));

    EXPECT_EQ(Leitor::temperatura(e), (Leitura{Words::local("Sem sensores neste Mac"), "", Tom::calmo}));
    e.temperaturas = Temperaturas{71.6, 60, std::nullopt, std::nullopt, ThermalState::fair};
    EXPECT_EQ(Leitor::temperatura(e), (Leitura{Words::local("Mac aquecendo: 72 °C"), "Ainda sem perder velocidade.", Tom::atencao}));
    // Only the thermal state changes; the tone follows it while the temperature stays at 71.6.
    e.temperaturas->termico = ThermalState::critical;
    EXPECT_EQ(Leitor::temperatura(e).tom, Tom::alerta);
}

TEST(Verdicts, GeneralPicksTheMostSevereEarliest)
{
    EntradaLeitura e = base();
    // Nothing stands out on the quiet machine, and the tie goes to the CPU.
    EXPECT_EQ(Leitor::geral(e).first, Recurso::cpu);
    e.grupos = {group("proc:big", "Big", {busy(1, "/bin/big", 0, 4LL << 30)})};
    e.snapshot.pressao = 2;
    e.snapshot.diskFree = 90000000000;
    // Memory pressure and a disk with 9% free compete here, and memory comes out ahead.
    EXPECT_EQ(Leitor::geral(e).first, Recurso::memoria);
    // The network is never the overall verdict, whatever it says.
    e.snapshot.pressao = 1;
    // Memory and disk go back to their quiet values so neither can decide the checks that follow.
    e.snapshot.diskFree = 500000000000;
    e.temRede = false;
    EXPECT_NE(Leitor::geral(e).first, Recurso::rede);
    e.temperaturas = Temperaturas{90, 90, std::nullopt, std::nullopt, ThermalState::serious};
    EXPECT_EQ(Leitor::geral(e).first, Recurso::temperatura);
}

TEST(Verdicts, Durations)
{
    // Minutes are cut, not rounded (119 s is still 1 min), and hours drop out of nothing but the
    // minutes once a day is reached: 97200 s is 27 h, or 1d 3h. Zero, negative, infinite and NaN
    // inputs all give the 1 min floor.
    struct Case { double seconds; const char *text; } cases[] = {
        {0, "1 min"}, {59, "1 min"}, {119, "1 min"}, {120, "2 min"}, {600, "10 min"}, {3599, "59 min"}, {3600, "1h 0min"},
        {3900, "1h 5min"}, {86399, "23h 59min"}, {86400, "1d 0h"}, {97200, "1d 3h"},
        {std::numeric_limits<double>::quiet_NaN(), "1 min"}, {std::numeric_limits<double>::infinity(), "1 min"}, {-5, "1 min"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonitorView::duration(c.seconds), QLatin1String(c.text)) << c.seconds;
}

TEST(Verdicts, MemoryStyleBytes)
{
    // Units step at 1024. Kilobytes are whole, so 1536 (1.5 KB) becomes 2 KB, and 1048575 would
    // round to 1024 KB, so it moves up to 1 MB. Trailing zeros are dropped, and the sign is kept.
    struct Case { qint64 bytes; const char *text; } cases[] = {
        {0, "Zero KB"}, {1, "1 byte"}, {1023, "1023 bytes"}, {1024, "1 KB"}, {1536, "2 KB"}, {1048575, "1 MB"},
        {1048576, "1 MB"}, {1572864, "1,5 MB"}, {1073741824, "1 GB"}, {2000000000, "1,86 GB"}, {1610612736, "1,5 GB"},
        {-1048576, "-1 MB"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonitorText::memoryBytes(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    EXPECT_EQ(MonitorText::fixed(1.5, 1), QStringLiteral("1,5"));
    // Rates step at 1000, unlike the memory sizes above.
    EXPECT_EQ(MonitorText::rate(1999.9), QStringLiteral("2 KB/s"));
}

// A figure beside a name is that name's own share, and only a group the
// page can end is ever advised to close.
TEST(Verdicts, TheNamedGroupOwnsItsFigureAndOnlyAnEndableOneIsAdvisedToClose)
{
    EntradaLeitura e = base();
    e.snapshot.cpuUser = 80;
    e.snapshot.cpuSystem = 10;
    // The system leads with many small processes: it is named as a whole.
    e.grupos = {group("system", "Sistema", {busy(2, "/usr/lib/gcc/cc1plus", 12), busy(3, "/usr/bin/as", 11), busy(4, "/usr/bin/ld", 33)}),
                group("proc:make", "make", {busy(5, "/usr/bin/make", 40)})};
    // 12 + 11 + 33 = 56 puts the system ahead of make's 40, though none of its processes reaches
    // 40 alone.
    EXPECT_EQ(Leitor::cpu(e).frase, Words::local(QStringLiteral("CPU no talo: o macOS lidera com 56%")));

    ProcInfo theirs = busy(6, "/usr/bin/hogE", 70);
    theirs.uid = getuid() + 1;
    // Carries the test's own pid, which makes it the running program itself and not something to
    // close.
    ProcInfo self = busy(::getpid(), "/usr/bin/varrelo", 70);
    struct Case { AppGroup leader; const char *frase; } cases[] = {
        {group("proc:hogE", "hogE", {busy(7, "/usr/bin/hogE", 70)}), "hogE tá segurando a CPU há 2 min"},
        {group("others", "Outras contas", {theirs}), "CPU no talo: Outras contas lidera com 70%"},
        {group("proc:varrelo", "varrelo", {self}), "CPU no talo: varrelo lidera com 70%"},
        {group("system", "Sistema", {busy(8, "/usr/bin/x", 70)}), "CPU no talo: o macOS lidera com 70%"},
    };
    for (const Case &c : cases) {
        e.grupos = {c.leader};
        // 130 s is past the sustained-use mark for every leader, so only the kind of group can
        // explain why three of the four keep the general sentence.
        e.cpuAltaHa = {{c.leader.id, 130}};
        const Leitura l = Leitor::cpu(e);
        EXPECT_EQ(l.frase, Words::local(QString::fromUtf8(c.frase))) << c.leader.id.toStdString();
        EXPECT_EQ(l.apoio.contains(QStringLiteral("vale fechar")), c.leader.id == QLatin1String("proc:hogE")) << c.leader.id.toStdString();
    }
}

// "Disco parado" never stands above a row that shows a rate.
TEST(Verdicts, TheDiskIsStillOnlyWhenNoRowMoves)
{
    EntradaLeitura e = base();
    EXPECT_EQ(Leitor::disco(e).frase, QStringLiteral("Disco parado"));
    ProcInfo reader = busy(1, "/usr/bin/bash", 0);
    reader.uso.lendo = 400000;
    e.grupos = {group("proc:bash", "bash", {reader})};
    EXPECT_EQ(Leitor::disco(e).frase, QStringLiteral("Disco trabalhando leve"));
    // Changes the copy held in the group; reader itself is no longer connected to it. The
    // snapshot's own disk rates stay at zero throughout, so the process's rate alone decides:
    // 400000 B/s counts as movement, 100 B/s doesn't.
    e.grupos[0].processes[0].uso.lendo = 100;
    EXPECT_EQ(Leitor::disco(e).frase, QStringLiteral("Disco parado"));
}
