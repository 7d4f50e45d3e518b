#include "RastrosCheck.h"

#include "BytesText.h"
#include "Rastros.h"

#include <QDir>
#include <QFile>

int checkRastros(const QString &given, int dias, bool withPaths, QTextStream &out)
{
    const QString home = QDir::cleanPath(QDir::current().absoluteFilePath(given));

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
        if (withPaths)
            for (const QByteArray &url : item.urls)
                out << "  " << QFile::decodeName(url) << '\n';
    }
    out.flush();
    return status;
}
