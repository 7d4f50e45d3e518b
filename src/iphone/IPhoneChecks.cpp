#include "IPhoneChecks.h"

#include "Coletor.h"
#include "Nuvem.h"
#include "ReportText.h"
#include "Sinais.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>


void checkNuvem(QTextStream &out)
{
    QtConcurrent::run([&out] {
        out << "disponivel " << (Nuvem::disponivel() ? "true" : "false") << '\n';
        Nuvem::salvar(QStringLiteral("Sinais"), QStringLiteral("teste"),
                      Nuvem::Retorno{QStringLiteral("1"), QStringLiteral("oi")}.toJson());
        const auto lido = Nuvem::ler(QStringLiteral("teste"));
        const auto retorno = lido ? Nuvem::Retorno::fromJson(*lido) : std::nullopt;
        out << "lido " << (retorno ? retorno->texto : QStringLiteral("nada")) << '\n';
        const auto mac = Nuvem::ler(QStringLiteral("mac"));
        const auto sinais = mac ? Sinais::fromJson(*mac) : std::nullopt;
        out << "mac no icloud "
            << (sinais ? sinais->quando.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"))
                       : QStringLiteral("nada"))
            << '\n';
        out.flush();
    }).waitForFinished();
}

void checkPonte(QTextStream &out)
{
    Coletor coletor(QStringLiteral("mac"));
    coletor.coletar();
    QThread::sleep(1);
    const Sinais s = coletor.coletar();
    QStringList names;
    for (const Processo &p : s.processos)
        names << p.nome;
    out << "cpu " << ReportText::number(s.cpu.value_or(-1.0)) << " temp " << ReportText::number(s.temperatura.value_or(-1.0))
        << " mem " << s.memUsada << '/' << s.memTotal << " bat " << s.bateria.value_or(-1) << " proc "
        << ReportText::quotedList(names) << '\n';
    out.flush();
}
