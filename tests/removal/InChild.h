#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// Runs `fn` in a forked child once `prepare` has succeeded there (dropping
// privileges, making mounts that end with the child), and hands back the
// numbers `fn` answered. nullopt when the child could not be made, `prepare`
// failed, or the child died.
std::optional<std::vector<qint64>> inChild(const std::function<bool()> &prepare,
                                           const std::function<std::vector<qint64>()> &fn);
