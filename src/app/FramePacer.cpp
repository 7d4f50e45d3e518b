#include "FramePacer.h"

#include "RendererProbe.h"

#include <QQuickWindow>

#include <thread>

FramePacer::FramePacer(QQuickWindow *window, int rate)
    : QObject(window),
      m_interval(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / rate)
{
    connect(window, &QQuickWindow::beforeFrameBegin, this, &FramePacer::pace, Qt::DirectConnection);
}

bool FramePacer::wanted()
{
    return RendererProbe::software() && !qEnvironmentVariableIsSet("QSG_FIXED_ANIMATION_STEP");
}

void FramePacer::pace()
{
    const auto due = m_lastBegin + m_interval;
    if (std::chrono::steady_clock::now() < due)
        std::this_thread::sleep_until(due);
    m_lastBegin = std::chrono::steady_clock::now();
}
