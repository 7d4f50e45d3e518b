/*
 * Feeds TrashProblem a table of Trash states and checks both texts it gives back, letter for
 * letter. Each row hands state, error, Trash path and part straight to why() and barLine(), so no
 * broken Trash has to be made on disk. The two functions get the same four values, which keeps the
 * clause after an item's name and the bar's line telling the same story. A change of wording in
 * TrashProblem has to be made in these rows too.
 */
#include "FreedesktopTrash.h"
#include "TempHome.h"
#include "TrashProblem.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

// Each state of a Trash has one sentence: the clause a page puts after an
// item's name, and the Trash bar's line. The home Trash is "a pasta da
// Lixeira", another disk's is named by where the disk is, and a part of
// either that stands in the way is named itself. A Trash that cannot be
// made says so on the bar in the move's words, and that nothing can go
// there.
TEST(TrashProblem, EachStateOfATrashHasItsSentence)
{
    using State = FreedesktopTrash::State;
    // Stands before the homeTrash() call and lives to the end of the test, so that path is asked
    // for while the temporary home is in place.
    TempHome home;
    const QByteArray homeTrash = FreedesktopTrash::homeTrash();
    // Ends the paths of the other disks' Trashes: for user 1000, "/media/pen/.Trash-1000" and
    // "/mnt/dados/.Trash/1000". The sentences expected name only "/media/pen" and "/mnt/dados", so
    // they hold for whoever runs the test.
    const QByteArray uid = QByteArray::number(getuid());
    struct Case {
        const char *name;
        State state;
        // An errno value, 0 outside the Unmade rows. There it picks the sentence: ENOSPC and
        // EDQUOT share one, while EIO gets the general one.
        int error;
        QByteArray trash;
        // Empty when the Trash folder itself is the trouble, else the name of the folder inside
        // it.
        QByteArray part;
        // Starts in lower case and has no full stop, since it follows an item's name; empty when
        // nothing is wrong.
        const char *why;
        const char *bar;
    };
    // Rows fill Case by position. why and bar have one type, as do trash and part, so a swapped
    // pair still compiles and shows only as a failed comparison.
    const Case cases[] = {
        {"usable", State::Usable, 0, homeTrash, {}, "", ""},
        {"not there yet", State::Missing, 0, homeTrash, {}, "", ""},
        {"a link", State::Link, 0, homeTrash, {}, "a pasta da Lixeira é um atalho",
         "A pasta da Lixeira é um atalho: nada é medido nem apagado."},
        {"its files a link", State::Link, 0, homeTrash, "files", "a pasta “files” da Lixeira é um atalho",
         "A pasta “files” da Lixeira é um atalho: nada é medido nem apagado."},
        {"another user's", State::Foreign, 0, homeTrash, {}, "a pasta da Lixeira não é sua",
         "A pasta da Lixeira não é sua: nada é medido nem apagado."},
        {"its info another user's", State::Foreign, 0, homeTrash, "info", "a pasta “info” da Lixeira não é sua",
         "A pasta “info” da Lixeira não é sua: nada é medido nem apagado."},
        {"ours, but closed to us", State::Denied, EACCES, homeTrash, {}, "sem permissão pra abrir a pasta da Lixeira",
         "Sem permissão pra abrir a pasta da Lixeira: nada é medido nem apagado."},
        {"a full disk", State::Unmade, ENOSPC, homeTrash, {}, "faltou espaço no disco",
         "A pasta da Lixeira não pode ser criada: faltou espaço no disco. Nada pode ir pra Lixeira."},
        {"over quota", State::Unmade, EDQUOT, homeTrash, {}, "faltou espaço no disco",
         "A pasta da Lixeira não pode ser criada: faltou espaço no disco. Nada pode ir pra Lixeira."},
        {"a file in its place", State::Unmade, EEXIST, homeTrash, {}, "tem um arquivo no lugar da pasta da Lixeira",
         "Tem um arquivo no lugar da pasta da Lixeira. Nada pode ir pra Lixeira."},
        {"a file in the place of its files", State::Unmade, EEXIST, homeTrash, "files",
         "tem um arquivo no lugar da pasta “files” da Lixeira",
         "Tem um arquivo no lugar da pasta “files” da Lixeira. Nada pode ir pra Lixeira."},
        {"a file on its way", State::Unmade, ENOTDIR, homeTrash, {}, "um arquivo está no caminho da pasta da Lixeira",
         "Um arquivo está no caminho da pasta da Lixeira. Nada pode ir pra Lixeira."},
        {"no permission to make it", State::Unmade, EACCES, homeTrash, {}, "sem permissão pra criar a pasta da Lixeira",
         "Sem permissão pra criar a pasta da Lixeira. Nada pode ir pra Lixeira."},
        {"a read-only disk", State::Unmade, EROFS, homeTrash, {}, "está num disco só de leitura",
         "A pasta da Lixeira não pode ser criada: está num disco só de leitura. Nada pode ir pra Lixeira."},
        {"anything else", State::Unmade, EIO, homeTrash, {}, "não deu pra criar a pasta da Lixeira",
         "Não deu pra criar a pasta da Lixeira. Nada pode ir pra Lixeira."},
        {"another disk's own, a link", State::Link, 0, "/media/pen/.Trash-" + uid, {},
         "a Lixeira do disco em /media/pen é um atalho", "A Lixeira do disco em /media/pen é um atalho: nada é medido nem apagado ali."},
        {"another disk's own, its files a link", State::Link, 0, "/media/pen/.Trash-" + uid, "files",
         "a pasta “files” da Lixeira do disco em /media/pen é um atalho",
         "A pasta “files” da Lixeira do disco em /media/pen é um atalho: nada é medido nem apagado ali."},
        {"another disk's shared one, a file in its place", State::Unmade, EEXIST, "/mnt/dados/.Trash/" + uid, {},
         "tem um arquivo no lugar da Lixeira do disco em /mnt/dados",
         "Tem um arquivo no lugar da Lixeira do disco em /mnt/dados. Nada desse disco pode ir pra Lixeira."},
        {"the root disk's", State::Foreign, 0, "/.Trash-" + uid, {}, "a Lixeira do disco em / não é sua",
         "A Lixeira do disco em / não é sua: nada é medido nem apagado ali."},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message; the EXPECT checks below let the remaining rows run
        // after one fails.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrashProblem::why(c.state, c.error, c.trash, c.part), QString::fromUtf8(c.why));
        EXPECT_EQ(TrashProblem::barLine(c.state, c.error, c.trash, c.part), QString::fromUtf8(c.bar));
    }
}
