/*
 * Scans one folder for traces and prints them as tab-separated text. checkRastros turns the given
 * bytes into one absolute path and hands the scan's result to reportRastros, which puts each path
 * through the check made right before a move. The exit status rests on that second look, not on
 * the scan alone.
 */
#include "RastrosCheck.h"

#include "BytesText.h"
#include "NativePath.h"
#include "OutsideText.h"
#include "ReportText.h"

#include <QDir>
#include <QFile>

int checkRastros(const QByteArray &given, int dias, bool withPaths, QIODevice &out)
{
    // Joined as bytes, before any decoding: "x" given while in /tmp becomes /tmp/x, and an empty
    // name becomes the current folder itself.
    const QByteArray absolute = given.startsWith('/') ? given : QFile::encodeName(QDir::currentPath()) + '/' + given;
    const QByteArray home = NativePath::clean(absolute);
    // The scan takes its home as text: one whose bytes the text loses would
    // be another folder.
    const QString text = QFile::decodeName(home);
    if (QFile::encodeName(text) != home) {
        out.write("ERRO: o nome da pasta não é texto, nada foi procurado: " + ReportText::outside(home) + '\n');
        return 1;
    }
    return reportRastros(Rastros::varrer(text, dias), text, withPaths, out);
}

int reportRastros(const QList<RastroItem> &items, const QString &home, bool withPaths, QIODevice &out)
{
    // A correct scan never returns a protected path; printing one is a failure.
    int status = 0;
    for (const RastroItem &item : items) {
        // An absent application is written as "-", so a line keeps its six columns.
        out.write((Rastros::grupoName(item.grupo) + '\t' + bytesText(item.size) + '\t' + outsideText(item.ferramenta) + '\t'
                   + outsideText(item.nome) + '\t' + QString::number(item.urls.size()) + QStringLiteral(" caminhos") + '\t'
                   + (item.fechar ? outsideText(*item.fechar) : QStringLiteral("-")) + '\n')
                      .toUtf8());
        for (const QByteArray &url : item.urls) {
            // This reads the whole candidate again and answers false for a path that vanished
            // since the scan too, so a home in use can fail here.
            if (!Rastros::stillRemovable(url, home)) {
                out.write("  ERRO PROTEGIDO: " + ReportText::outside(url) + '\n');
                status = 1;
            }
        }
        if (withPaths)
            for (const QByteArray &url : item.urls)
                out.write("  " + ReportText::outside(url) + '\n');
    }
    return status;
}
