#pragma once

#include <optional>

// Whether OpenGL draws on a software rasteriser (Mesa's llvmpipe, softpipe
// or swrast), where a 3D view's shadow map and multisampling cost most of
// every frame. The renderer's name is read once per process, on first use,
// from a context of its own (some milliseconds).
namespace RendererProbe {

bool software();

// Tests set the answer directly; nullopt goes back to probing.
void setOverride(std::optional<bool> software);

} // namespace RendererProbe
