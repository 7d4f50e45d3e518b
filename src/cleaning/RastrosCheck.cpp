#include "RastrosCheck.h"

#include "BytesText.h"
#include "Rastros.h"

#include <QDir>
#include <QFile>

int checkRastros(const QStringList &arguments, QTextStream &out)
{
    const qsizetype p = arguments.indexOf(QStringLiteral("--check-rastros"));
    const QString home = p >= 0 && p + 1 < arguments.size()
        ? QDir::cleanPath(QDir::current().absoluteFilePath(arguments[p + 1]))
        : QDir::homePath();
    int dias = 30;
    if (p >= 0 && p + 2 < arguments.size()) {
        bool ok = false;
        const int given = arguments[p + 2].toInt(&ok, 10);
        if (ok)
            dias = given;
    }
    const bool caminhos = arguments.contains(QStringLiteral("--caminhos"));

    // A correct scan never returns a protected path; printing one is a failure.
    int status = 0;
    for (const RastroItem &item : Rastros::varrer(home, dias)) {
        out << Rastros::grupoName(item.grupo) << '\t' << bytesText(item.size) << '\t' << item.ferramenta << '\t'
            << item.nome << '\t' << item.urls.size() << " caminhos" << '\t' << item.fechar.value_or(QStringLiteral("-"))
            << '\n';
        for (const QByteArray &url : item.urls) {
            const QString path = QFile::decodeName(url);
            if (Rastros::protegido(path, home)) {
                out << "  ERRO PROTEGIDO: " << path << '\n';
                status = 1;
            }
        }
        if (caminhos)
            for (const QByteArray &url : item.urls)
                out << "  " << QFile::decodeName(url) << '\n';
    }
    out.flush();
    return status;
}
