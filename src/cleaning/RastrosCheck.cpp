#include "RastrosCheck.h"

#include "BytesText.h"

#include <QDir>
#include <QFile>

int checkRastros(const QString &given, int dias, bool withPaths, QTextStream &out)
{
    const QString home = QDir::cleanPath(QDir::current().absoluteFilePath(given));
    return reportRastros(Rastros::varrer(home, dias), home, withPaths, out);
}

int reportRastros(const QList<RastroItem> &items, const QString &home, bool withPaths, QTextStream &out)
{
    // A correct scan never returns a protected path; printing one is a failure.
    int status = 0;
    for (const RastroItem &item : items) {
        out << Rastros::grupoName(item.grupo) << '\t' << bytesText(item.size) << '\t' << item.ferramenta << '\t'
            << item.nome << '\t' << item.urls.size() << " caminhos" << '\t' << item.fechar.value_or(QStringLiteral("-"))
            << '\n';
        for (const QByteArray &url : item.urls) {
            if (!Rastros::stillRemovable(url, home)) {
                out << "  ERRO PROTEGIDO: " << QFile::decodeName(url) << '\n';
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
