#pragma once

#include "ThirdAccount.h"

#include <QDir>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

// Folders of the user's that another account may write in, one of each
// kind, and a closed one beside them: the table the finders' tests share
// for the rule on the folder that holds an item. Root only (the folders are
// given to other groups and accounts).
namespace FolderKinds {

struct Kind {
    const char *name;
    bool othersMayWrite;
};

inline constexpr Kind kinds[] = {
    {"fechada", false},    // 0755
    {"aberta-fixa", true}, // 1777, as a shared /tmp is
    {"aberta", true},      // 0777
    {"do-grupo", true},    // 0775, its group another account's too
    {"com-lista", true},   // 0755, an access list letting another account write
};

// Makes `folder` (its parents as they come) the user's (`user`) folder of
// `kind`. False, with `why`, where this system cannot make that kind: no
// group another account has, or a disk without access lists.
inline bool make(const QString &folder, const Kind &kind, uid_t user, QString *why)
{
    const QString name = kind.name;
    const ThirdAccount::Accounts accounts = ThirdAccount::accountsHere();
    if (name == "do-grupo" && !accounts.shared) {
        *why = "no group here that another account has";
        return false;
    }
    const mode_t mode = name == "aberta-fixa" ? 01777 : name == "aberta" ? 0777 : name == "do-grupo" ? 0775 : 0755;
    QDir().mkpath(folder);
    const QByteArray path = ThirdAccount::native(folder);
    const gid_t group = name == "do-grupo" ? *accounts.shared : gid_t(user);
    if (::lchown(path.constData(), user, group) != 0 || ::chmod(path.constData(), mode) != 0) {
        *why = "could not give the folder its owner and mode";
        return false;
    }
    if (name == "com-lista" && !ThirdAccount::letWrite(folder, ThirdAccount::second)) {
        *why = "this disk keeps no access lists";
        return false;
    }
    return true;
}

// Makes every kind as `base`/<kind name>; false, with `why`, as make().
inline bool makeAll(const QString &base, uid_t user, QString *why)
{
    for (const Kind &kind : kinds)
        if (!make(base + "/" + kind.name, kind, user, why))
            return false;
    return true;
}

} // namespace FolderKinds
