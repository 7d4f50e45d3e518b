#pragma once

#include "ProcInfo.h"
#include "SystemStats.h"

#include <QHash>
#include <QList>

#include <optional>
#include <string_view>
#include <utility>

// The graphics card: whole-GPU utilisation from the drivers that report one
// (drm/card*/device/gpu_busy_percent), and per-process GPU time from the DRM
// clients' engine time in /proc/<pid>/fdinfo (own processes only).
namespace GPU {
// The largest utilisation over the cards, in percent; absent when none reports one.
std::optional<double> utilizacao(const SystemRoots &roots = {});
// Nanoseconds of GPU engine time per pid, over the user's own processes of
// a listing.
QHash<qint32, quint64> tempoPorProcesso(const QList<ProcInfo> &procs, const SystemRoots &roots = {});
// The engine nanoseconds of one fdinfo text and its client id; none when it
// is not a DRM client.
std::optional<std::pair<quint64, quint64>> parseFdinfo(std::string_view text);
} // namespace GPU
