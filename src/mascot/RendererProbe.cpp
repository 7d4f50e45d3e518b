/*
 * Detects software OpenGL by looking for known rasteriser names in the renderer string, and lets
 * an override take precedence.
 */
#include "RendererProbe.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

std::optional<bool> &forced()
{
    static std::optional<bool> v;
    return v;
}

bool probe()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // Without a usable context the answer is false, as for a hardware renderer.
    if (!context.create() || !context.makeCurrent(&surface))
        return false;
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // The string belongs to OpenGL, so it is copied while the context is still current.
    const QByteArray name = renderer ? QByteArray(renderer).toLower() : QByteArray();
    context.doneCurrent();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
}

} // namespace

namespace RendererProbe {

bool software()
{
    if (forced())
        return *forced();
    // The override is tested first, so one set before the first call avoids the probe until it is
    // lifted.
    static const bool answer = probe();
    return answer;
}

void setOverride(std::optional<bool> software) { forced() = software; }

} // namespace RendererProbe
