/*
 * Reads GPU load from the kernel's text files: a busy percentage per card from sysfs, and engine
 * time per process from the fdinfo files of its descriptors. The percentage is ready to use, while
 * the engine time is a running total, so a caller needs two readings to get a share.
 * tempoPorProcesso() feeds the descriptors' texts to parseFdinfo() and adds up the clients it
 * finds.
 */
#include "GPU.h"

#include "ProcFile.h"
#include "RegularFile.h"

#include <QDir>

#include <algorithm>
#include <unistd.h>

using namespace ProcText;

namespace GPU {

std::optional<double> utilizacao(const SystemRoots &roots)
{
    const QString drm = roots.sys + QStringLiteral("/class/drm");
    QStringList cards = QDir(drm).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    cards.sort();
    std::optional<double> best;
    for (const QString &card : std::as_const(cards)) {
        // Names such as "card0-HDMI-A-1" are a card's connectors, not cards.
        if (!card.startsWith(QLatin1String("card")) || card.contains(QLatin1Char('-')))
            continue;
        const QByteArray text = RegularFile::kernelFile(drm + QLatin1Char('/') + card + QStringLiteral("/device/gpu_busy_percent")).trimmed();
        long long busy = 0;
        // A card without a readable number is skipped, so an absent result differs from 0 %.
        if (toI64(std::string_view(text.constData(), size_t(text.size())), busy))
            best = std::max(best.value_or(double(busy)), double(busy));
    }
    return best;
}

std::optional<std::pair<quint64, quint64>> parseFdinfo(std::string_view text)
{
    quint64 ns = 0, client = 0;
    bool isClient = false;
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        std::size_t p = 0;
        const std::string_view key = nextField(line, p);
        unsigned long long v = 0;
        if (key == "drm-client-id:" && toU64(nextField(line, p), v)) {
            client = v;
            isClient = true;
        } else if (key.substr(0, 11) == "drm-engine-" && key.substr(0, 20) != "drm-engine-capacity-"
                   && toU64(nextField(line, p), v)) {
            // Engines add up: 500 ns of render and 200 ns of video give 700. The capacity lines
            // are left out because they count engines, not time.
            ns += v;
        }
    }
    if (!isClient)
        return std::nullopt;
    return std::make_pair(ns, client);
}

QHash<qint32, quint64> tempoPorProcesso(const QList<ProcInfo> &procs, const SystemRoots &roots)
{
    QHash<qint32, quint64> out;
    const uid_t user = ::getuid();
    for (const ProcInfo &p : procs) {
        if (p.uid != user)
            continue;
        QDir fdinfo(roots.proc + QLatin1Char('/') + QString::number(p.pid) + QStringLiteral("/fdinfo"));
        // A client opened through several descriptors counts once.
        QHash<quint64, quint64> clients;
        for (const QString &fd : fdinfo.entryList(QDir::Files)) {
            const QByteArray text = RegularFile::kernelFile(fdinfo.filePath(fd));
            if (!text.contains("drm-client-id"))
                continue;
            // Client 7 seen on two descriptors with 300 ns overwrites its own entry and adds 300,
            // not 600.
            if (const auto c = parseFdinfo(std::string_view(text.constData(), size_t(text.size()))))
                clients.insert(c->second, c->first);
        }
        if (clients.isEmpty())
            continue;
        quint64 sum = 0;
        for (const quint64 ns : std::as_const(clients))
            sum += ns;
        out.insert(p.pid, sum);
    }
    return out;
}

} // namespace GPU
