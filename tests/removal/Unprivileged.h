#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Permission fixtures (an unreadable folder, a folder one cannot write) mean
// nothing to root, and the tests may run as root. These run a check in a
// child process as the unprivileged account "nobody" when the tests run as
// root, and as the same user otherwise.
namespace Unprivileged {

inline constexpr uint nobody = 65534;

// The account the child runs as.
uint uid();
// Runs `fn` in the child and hands back its answer; nullopt if the child
// could not run or died.
std::optional<qint64> run(const std::function<qint64()> &fn);
// Makes the tree at `root` (not following links) belong to the child's
// account and lets it reach `root` itself.
void handOver(const QString &root);

} // namespace Unprivileged
