#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The cloth the desktop picture is printed on: a grid of particles joined by
// distance constraints, advanced by position-based Verlet steps. Every
// particle stays pinned until a cut front passes it; constraints crossing the
// wavy tear line die as the front passes both ends, others break when
// stretched too far. The only pseudo-random values are a fixed hash of the
// indices, so the same inputs tear the same way every run of one build.
//
// Screen points, origin at the screen centre, y up, z towards the viewer.
// Particle j = row * 111 + column, row 0 at the top. Fields are plain
// parallel arrays so a step touches no objects and does no lookups.
class Pano
{
public:
    struct V3 {
        float x = 0, y = 0, z = 0;
        bool operator==(const V3 &) const = default;
    };
    struct Tri {
        int a, b, c;       // particles
        int ab, bc, ca;    // constraints of the edges
    };

    Pano(float W, float H, float D);

    // The tear line's height at x, and the index hash in [0, 1).
    float curve(float x) const;
    static float hash(int k);

    // Whole and pinned again, as after construction.
    void recomecar();
    // One step; corte is the cut front's x, soltaTudo the seconds since the
    // whole cloth was let go (absent before). Answers how many constraints
    // were cut or torn.
    int passo(float dt, float corte, std::optional<float> soltaTudo);

    // Particle indices of the triangles whose three edges are alive.
    [[nodiscard]] std::vector<uint32_t> indices() const;
    // One unit normal per particle, area-weighted over the given triangles;
    // (0, 0, 1) for a particle without one.
    [[nodiscard]] std::vector<V3> normais(const std::vector<uint32_t> &idx) const;

    int nx = 110;
    int ny = 0;
    int n = 0;
    float W = 0;
    float H = 0;
    float D = 0;

    std::vector<V3> pos, ant, casa;
    std::vector<char> preso, borda;
    std::vector<float> solta;

    std::vector<int> ca, cb, meio;
    std::vector<float> rig, lim, rep;
    std::vector<char> viva, cruza;
    std::vector<Tri> tris;

private:
    std::vector<int> m_crossing; // constraints with cruza set, for the cut
};
