/*
 * Prints two short diagnostic reports, one of a round trip through the cloud store and one of the
 * signal collector. Both use the real services, so the first leaves its "teste" entry behind.
 */
#include "IPhoneChecks.h"

#include "Coletor.h"
#include "Nuvem.h"
#include "OutsideText.h"
#include "ReportText.h"
#include "Sinais.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>


void checkNuvem(QTextStream &out)
{
    // The task holds out by reference, which works because waitForFinished() keeps the caller
    // here, and off the stream, until the task is done.
    QtConcurrent::run([&out] {
        out << "disponivel " << (Nuvem::disponivel() ? "true" : "false") << '\n';
        Nuvem::salvar(QStringLiteral("Sinais"), QStringLiteral("teste"),
                      Nuvem::Retorno{QStringLiteral("1"), QStringLiteral("oi")}.toJson());
        const auto stored = Nuvem::ler(QStringLiteral("teste"));
        // A missing entry and one that does not decode both print "nada".
        const auto reply = stored ? Nuvem::Retorno::fromJson(*stored) : std::nullopt;
        out << "lido " << (reply ? outsideText(reply->texto) : QStringLiteral("nada")) << '\n';
        const auto mac = Nuvem::ler(QStringLiteral("mac"));
        const auto macSignals = mac ? Sinais::fromJson(*mac) : std::nullopt;
        out << "mac no icloud "
            << (macSignals ? macSignals->quando.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"))
                       : QStringLiteral("nada"))
            << '\n';
        out.flush();
    }).waitForFinished();
}

void checkPonte(QTextStream &out)
{
    Coletor collector(QStringLiteral("mac"));
    // This first reading is dropped; only the one made a second later is printed, with -1 for an
    // absent figure.
    collector.coletar();
    QThread::sleep(1);
    const Sinais s = collector.coletar();
    QStringList names;
    for (const Processo &p : s.processos)
        names << p.nome;
    out << "cpu " << ReportText::number(s.cpu.value_or(-1.0)) << " temp " << ReportText::number(s.temperatura.value_or(-1.0))
        << " mem " << s.memUsada << '/' << s.memTotal << " bat " << s.bateria.value_or(-1) << " proc "
        << ReportText::quotedList(names) << '\n';
    out.flush();
}
