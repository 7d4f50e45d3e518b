#pragma once

#include "ItemIdentity.h"
#include "Ownership.h"
#include "SearchRoot.h"

#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One trace an AI coding tool left behind: a group of files and folders that
// goes to the Trash as a whole. Paths are the file system's bytes.
struct RastroItem {
    enum class Grupo { lixo, baixados, conversas };

    QString id; // ferramenta + nome + the first path, nothing between them
    QString ferramenta;
    QString nome;
    QString detalhe;
    QByteArrayList urls; // never empty
    qint64 size = 0;     // allocated bytes of urls, at least 1
    Grupo grupo = Grupo::lixo;
    std::optional<QString> fechar; // the application to quit before moving
    // The tool folder each of urls was found in, in the same order: where
    // the move looks at it again from.
    QList<SearchRoot> roots;
    // Each of urls as the search found it, in the same order.
    QList<ItemIdentity> seen = {};
    // Its paths hold a third account's entry, or a folder another account
    // may write in: the move would leave them, so the trace is shown apart,
    // never ticked, saying why.
    Ownership::Found ownership = Ownership::Found::Nothing;

    friend bool operator==(const RastroItem &, const RastroItem &) = default;
};

// The finder of agent traces in a home folder. Reads only; never fails:
// what cannot be read contributes nothing.
namespace Rastros {

// Every trace below `home`, largest first, traces of equal size in the order
// of the steps that found them. Conversations count as old after `dias` days.
// Each tool's folder is reached from `home` with no link on the way, itself
// included (one behind a link is not searched), and searched without
// following a link or entering a mount below it; a candidate is returned only when no untouchable name is
// on its path below the tool's folder, and a candidate folder only when all
// of it could be read and it holds no untouchable name at any depth and no
// mount. A link found is itself the candidate, never what it points to.
// Candidates holding a third account's entry or a folder another account
// may write in (or being one) make a trace of their own for each, apart
// from the others of their kind (RastroItem::ownership).
// Blocks its caller; any thread.
// `leftOut`, when given, gets a line for each link found on the way to a
// tool's folder, saying why that folder was left out.
[[nodiscard]] QList<RastroItem> varrer(const QString &home, int dias, QStringList *leftOut = nullptr);

// Whether `path`, once the leading "home/" is taken off, has an untouchable
// name as one of its components (whole, case-sensitive).
[[nodiscard]] bool protegido(const QString &path, const QString &home);

// Whether a path the scan of `home` returned may still move, checked again
// as the scan checked it, right before the move: a folder swapped for a
// link, or filled with what the agents need, since the search is refused.
// False also when nothing is there any more, or when the path lies in no
// tool's folder. Reads the whole candidate; any thread.
[[nodiscard]] bool stillRemovable(const QByteArray &path, const QString &home);

// The group's case name, as the self-check prints it.
[[nodiscard]] QString grupoName(RastroItem::Grupo grupo);

} // namespace Rastros
