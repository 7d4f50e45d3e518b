#include "RenderCaches.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char *g_set = nullptr; // the one variable a case has set, if any

bool isSet(const char *name)
{
    return g_set && std::strcmp(name, g_set) == 0;
}

} // namespace

// The shader cache goes to the runtime folder only when the home's disk
// cannot fill under it; otherwise it is off. A place the user chose stays.
TEST(RenderCaches, TheShaderCacheNeverSitsOnTheHomesDisk)
{
    using V = RenderCaches::Variables;
    const QByteArray folder = "/run/user/1000/varrelo-shaders";
    const V elsewhere{{"MESA_SHADER_CACHE_DIR", folder}, {"MESA_SHADER_CACHE_MAX_SIZE", "64M"},
                      {"__GL_SHADER_DISK_CACHE_PATH", folder}};
    const V off{{"MESA_SHADER_CACHE_DISABLE", "true"}, {"__GL_SHADER_DISK_CACHE", "0"}};
    struct Case {
        const char *name;
        RenderCaches::Devices devices; // home, cache, runtime
        const char *set;
        V expected;
    };
    const Case cases[] = {
        {"a runtime folder on a disk of its own", {1, 1, 2}, nullptr, elsewhere},
        {"the runtime folder on the home's disk", {1, 1, 1}, nullptr, off},
        {"the runtime folder on the cache folder's disk", {1, 2, 2}, nullptr, off},
        {"no usable runtime folder", {1, 1, 0}, nullptr, off},
        {"Mesa's folder chosen by the user", {1, 1, 1}, "MESA_SHADER_CACHE_DIR", {{"__GL_SHADER_DISK_CACHE", "0"}}},
        {"Mesa's cache switched off by its older name", {1, 1, 2}, "MESA_GLSL_CACHE_DISABLE",
         {{"__GL_SHADER_DISK_CACHE_PATH", folder}}},
        {"Mesa's size chosen by the user", {1, 1, 2}, "MESA_SHADER_CACHE_MAX_SIZE",
         {{"MESA_SHADER_CACHE_DIR", folder}, {"__GL_SHADER_DISK_CACHE_PATH", folder}}},
        {"NVIDIA's folder chosen by the user", {1, 1, 1}, "__GL_SHADER_DISK_CACHE_PATH",
         {{"MESA_SHADER_CACHE_DISABLE", "true"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_set = c.set;
        EXPECT_EQ(RenderCaches::choose(c.devices, "/run/user/1000", isSet), c.expected);
    }
    g_set = nullptr;
}
