#pragma once

#include <QByteArrayList>
#include <QList>
#include <QString>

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

    friend bool operator==(const RastroItem &, const RastroItem &) = default;
};

// The finder of agent traces in a home folder. Reads only; never fails:
// what cannot be read contributes nothing.
namespace Rastros {

// Every trace below `home`, largest first, traces of equal size in the order
// of the steps that found them. Conversations count as old after `dias` days.
// A candidate whose path below home has an untouchable name as a component,
// or a folder holding such a name at any depth, is never returned. Blocks
// its caller; any thread.
[[nodiscard]] QList<RastroItem> varrer(const QString &home, int dias);

// Whether `path`, once every "home/" is taken out of it, has an untouchable
// name as one of its components (whole, case-sensitive).
[[nodiscard]] bool protegido(const QString &path, const QString &home);

// The group's case name, as the self-check prints it.
[[nodiscard]] QString grupoName(RastroItem::Grupo grupo);

} // namespace Rastros
