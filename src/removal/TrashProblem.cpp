#include "TrashProblem.h"

#include "Locations.h"
#include "NativePath.h"
#include "OutsideText.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace TrashProblem {

namespace {

// The Trash as a sentence names it, without its article: the home Trash is
// "the Trash folder", another disk's is named by where the disk is; a part
// of it in the way is named inside it.
QString nounOf(const QByteArray &trash, const QByteArray &part)
{
    const QString inside = part.isEmpty()
        ? QString()
        : QStringLiteral("pasta “") + QFile::decodeName(part) + QStringLiteral("” da ");
    if (trash == FreedesktopTrash::homeTrash())
        return part.isEmpty() ? QStringLiteral("pasta da Lixeira") : inside + QStringLiteral("Lixeira");
    const QByteArray uid = QByteArray::number(getuid());
    QByteArray disk = trash;
    for (const QByteArray &suffix : {QByteArray("/.Trash-") + uid, QByteArray("/.Trash/") + uid})
        if (disk.endsWith(suffix)) {
            disk.chop(suffix.size());
            break;
        }
    return inside + QStringLiteral("Lixeira do disco em ")
           + outsideText(QFile::decodeName(disk.isEmpty() ? QByteArray("/") : disk));
}

QString capitalised(const QString &text)
{
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

QString why(FreedesktopTrash::State state, int error, const QByteArray &trash, const QByteArray &part)
{
    using FreedesktopTrash::State;
    const QString noun = nounOf(trash, part);
    switch (state) {
    case State::Usable:
    case State::Missing: return {};
    case State::Link: return QStringLiteral("a ") + noun + QStringLiteral(" é um atalho");
    case State::Foreign: return QStringLiteral("a ") + noun + QStringLiteral(" não é sua");
    case State::Denied: return QStringLiteral("sem permissão pra abrir a ") + noun;
    case State::Unmade: break;
    }
    switch (error) {
    case ENOSPC: case EDQUOT: return QStringLiteral("faltou espaço no disco");
    case EROFS: return QStringLiteral("está num disco só de leitura");
    case EEXIST: return QStringLiteral("tem um arquivo no lugar da ") + noun;
    case ENOTDIR: return QStringLiteral("um arquivo está no caminho da ") + noun;
    case EACCES: case EPERM: return QStringLiteral("sem permissão pra criar a ") + noun;
    default: return QStringLiteral("não deu pra criar a ") + noun;
    }
}

QString barLine(FreedesktopTrash::State state, int error, const QByteArray &trash, const QByteArray &part)
{
    const bool home = trash == FreedesktopTrash::homeTrash();
    const QString clause = why(state, error, trash, part);
    if (state == FreedesktopTrash::State::Unmade) {
        // The move's own reason; one that names no Trash (a full or
        // read-only disk) follows the Trash it kept from being made.
        const QString noun = nounOf(trash, part);
        return (clause.contains(noun) ? capitalised(clause)
                                      : QStringLiteral("A ") + noun + QStringLiteral(" não pode ser criada: ") + clause)
            + (home ? QStringLiteral(". Nada pode ir pra Lixeira.") : QStringLiteral(". Nada desse disco pode ir pra Lixeira."));
    }
    if (clause.isEmpty())
        return {};
    return capitalised(clause)
        + (home ? QStringLiteral(": nada é medido nem apagado.") : QStringLiteral(": nada é medido nem apagado ali."));
}

QString unjournaled(int error)
{
    const QString folder = NativePath::shown(Locations::state() + QStringLiteral("/Varrelo"), Locations::home());
    const QString noted = QStringLiteral("não deu pra anotar a ida pra Lixeira em ") + folder;
    switch (error) {
    // That folder's disk, which need not be the one the item is on.
    case ENOSPC: return noted + QStringLiteral(": o disco dessa pasta está cheio");
    case EDQUOT: return noted + QStringLiteral(": acabou sua cota de espaço no disco dessa pasta");
    case ELOOP: return noted + QStringLiteral(", que é um atalho");
    case EPERM: return noted + QStringLiteral(", que não é sua");
    case ENOTDIR: case EEXIST: return noted + QStringLiteral(": tem um arquivo no lugar da pasta");
    case EROFS: return noted + QStringLiteral(": o disco é só de leitura");
    case EACCES: return noted + QStringLiteral(": falta permissão");
    // Something stands at the journal's name that could neither be read
    // nor set aside, and is never written over.
    case ENOTEMPTY: return noted + QStringLiteral(": o arquivo de anotações de lá não pôde ser lido nem posto de lado");
    default: return noted;
    }
}

QString refusedByMover()
{
    FreedesktopTrash::Folder trash;
    const FreedesktopTrash::State state = FreedesktopTrash::open(FreedesktopTrash::homeTrash(), false, trash);
    if (FreedesktopTrash::refused(state))
        return why(state, trash.error, trash.path, trash.part);
    // The mover takes a Trash only inside the home as the account database
    // names it, and only the very folder it was handed.
    return QStringLiteral("a pasta da Lixeira fica fora da sua pasta pessoal ou mudou durante o movimento");
}

} // namespace TrashProblem
