/*
 * Gives permission checks an account that permissions bind: root is dropped inside the child, and
 * trees are handed to that account beforehand.
 */
#include "Unprivileged.h"

#include "InChild.h"

#include <QFile>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Unprivileged {

uint uid()
{
    return getuid() == 0 ? nobody : getuid();
}

std::optional<qint64> run(const std::function<qint64()> &fn)
{
    // Supplementary groups and gid go before setuid, since afterwards the process may no longer
    // change them.
    const auto answers = inChild(
        [] { return getuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0); },
        [&] { return std::vector<qint64>{fn()}; });
    if (!answers || answers->size() != 1)
        return std::nullopt;
    return answers->front();
}

void handOver(const QString &root)
{
    const QByteArray native = QFile::encodeName(root);
    chmod(native.constData(), 0755);
    if (getuid() != 0)
        return;
    // FTW_PHYS with lchown touches links themselves; returning 0 continues after a failure.
    nftw(
        native.constData(),
        [](const char *path, const struct stat *, int, FTW *) {
            lchown(path, nobody, nobody);
            return 0;
        },
        64, FTW_PHYS);
}

} // namespace Unprivileged
