/*
 * Prints text reports that exercise the cloud store and the signal collector. checkNuvem tries a
 * save and two reads and reports what came back; checkPonte takes two readings a second apart and
 * prints the second on one line, using swiftDouble for numbers and quotedName for process names.
 * Both flush the stream before they return.
 */
#include "SelfChecks.h"

#include "Coletor.h"
#include "Nuvem.h"
#include "Sinais.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <charconv>
#include <cmath>

// Writes the shortest digits that read back as the same value, keeping a decimal point in the
// plain form: 3 gives 3.0, 0.5 gives 0.5 and 0.00001 gives 1e-05.
QString swiftDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero is excluded because it is below 1e-4 and would otherwise come out as 0e+00. The limits
    // also keep the plain form short enough for the buffer.
    const bool exponent = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 9007199254740992.0);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!exponent && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

void checkNuvem(QTextStream &out)
{
    // The lambda holds out by reference, so the wait at the end is what keeps the stream alive and
    // unshared while the task writes.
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

namespace {

// A name inside the list text: quotes and backslashes escaped, so a name
// holding a quote cannot end its entry early.
QString quotedName(const QString &name)
{
    QString escaped = name;
    // Backslashes go first; the other way round, the ones added before quotes would be doubled and
    // the quote left unescaped.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

void checkPonte(QTextStream &out)
{
    Coletor coletor(QStringLiteral("mac"));
    // The busy share is measured since the previous reading, so this result is dropped and serves
    // only as the starting point for the one after the pause.
    coletor.coletar();
    QThread::sleep(1);
    const Sinais s = coletor.coletar();
    QStringList names;
    for (const Processo &p : s.processos)
        names << quotedName(p.nome);
    // An absent reading prints as -1.0, or as -1 for the battery, which is a whole number.
    out << "cpu " << swiftDouble(s.cpu.value_or(-1.0)) << " temp " << swiftDouble(s.temperatura.value_or(-1.0))
        << " mem " << s.memUsada << '/' << s.memTotal << " bat " << s.bateria.value_or(-1) << " proc ["
        << names.join(QStringLiteral(", ")) << "]\n";
    out.flush();
}
