/*
 * Simulates a sheet that is cut along a wavy line, tears under strain and finally falls. The
 * constructor lays out the rest grid, the links and the triangles once; after that, only particle
 * positions, pins and alive flags change. passo frees particles, cuts the line, moves what is free
 * and then restores link lengths, in that order, because the later stages read the flags set by
 * the earlier ones. indices leaves out triangles with a dead edge, and normais works on the
 * current positions with such a list.
 */
#include "Pano.h"

#include <algorithm>
#include <cmath>

namespace {

float fract(float v)
{
    return v - std::floor(v);
}

} // namespace

Pano::Pano(float w, float h, float d)
    : W(w), H(h), D(d)
{
    // Rows follow the screen's shape so that cells come out nearly square, but never fewer than
    // 44: 1760 by 990 gives 61.875, so 62 rows of cells and 63 * 111 = 6993 particles.
    ny = std::max(44, int(std::lround(H * 110.0f / W)));
    n = (ny + 1) * 111;
    const float K = H / float(ny);

    pos.resize(n);
    casa.resize(n);
    solta.resize(n);
    borda.resize(n);
    preso.assign(n, 1);

    const float ak = (H / 2 - 0.03f * H) / K;
    // Puts the tear midway between two rows. With ny = 62, 0.47 * 62 = 29.14 gives a = 29.5, so
    // rows 29 and 30 land half a row spacing above and below curve(x).
    const float a = std::trunc(ak) + 0.5f;
    for (int r = 0; r <= ny; ++r) {
        const float d0 = std::fabs(float(r) - a);
        // The two rows beside the tear take the full shift, which eases to none ten rows further
        // out. Both outer edges are at least 20 rows away, so they stay straight.
        const float w = d0 <= 0.5f ? 1.0f : std::max(0.0f, 1.0f - (d0 - 0.5f) / 10.0f);
        for (int c = 0; c <= nx; ++c) {
            const int j = r * 111 + c;
            const float x = W * float(c) / 110.0f - W / 2;
            const float y0 = H / 2 - H * float(r) / float(ny);
            const float y = y0 + w * w * (3 - 2 * w) * (curve(x) - (H / 2 - K * a));
            casa[j] = {x, y, 0};
            // The x a front must pass to free this particle, scattered by up to 61 points so that
            // the release edge is ragged.
            solta[j] = x + 26 * std::sin(0.45f * float(r)) + (hash(j) - 0.5f) * 70;
            borda[j] = r == 0 || r == ny;
        }
    }
    pos = casa;
    ant = casa;

    auto add = [this](int a0, int b0, float rg, float lm, int mid) {
        ca.push_back(a0);
        cb.push_back(b0);
        rig.push_back(rg);
        lim.push_back(lm);
        meio.push_back(mid);
        return int(ca.size()) - 1;
    };
    // The constraint of each particle's right and lower neighbour, and its
    // first shear, for the bending links and the triangles.
    std::vector<int> right(n, -1), down(n, -1), shear(n, -1);
    for (int j = 0; j < n; ++j) {
        const int r = j / 111, c = j % 111;
        const float L = 1.55f + 0.7f * hash(7 * j);
        if (c < 110)
            right[j] = add(j, j + 1, 1.0f, L, -1);
        if (r < ny)
            down[j] = add(j, j + 111, 1.0f, L, -1);
        if (c < 110 && r < ny) {
            shear[j] = add(j, j + 112, 0.9f, 1.1f * L, -1);
            // This diagonal is no triangle's edge, so its index is not kept.
            add(j + 1, j + 111, 0.9f, 1.1f * L, -1);
        }
    }
    // Bending links are stored after the links they depend on. passo walks the arrays in order, so
    // it already sees a link that broke earlier in the same pass.
    for (int j = 0; j < n; ++j) {
        const int r = j / 111, c = j % 111;
        if (c < 109)
            add(j, j + 2, 0.25f, 9.0f, right[j]);
        if (r < ny - 1)
            add(j, j + 222, 0.25f, 9.0f, down[j]);
    }

    const size_t m = ca.size();
    rep.resize(m);
    viva.assign(m, 1);
    cruza.resize(m);
    auto above = [this](int v) { return casa[v].y > curve(casa[v].x); };
    for (size_t i = 0; i < m; ++i) {
        const V3 &p = casa[ca[i]], &q = casa[cb[i]];
        rep[i] = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z));
        cruza[i] = above(ca[i]) != above(cb[i]);
        if (cruza[i])
            m_crossing.push_back(int(i));
    }

    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c) {
            const int j = r * 111 + c;
            // Both triangles run counter-clockwise for the viewer, which makes the cross product
            // in normais point to +z on flat cloth.
            tris.push_back({j, j + 111, j + 112, down[j], right[j + 111], shear[j]});
            tris.push_back({j, j + 112, j + 1, shear[j], down[j + 1], right[j]});
        }
    }
}

float Pano::curve(float x) const
{
    return 0.03f * H + 22 * std::sin(0.011f * x) + 9 * std::sin(0.037f * x + 1);
}

float Pano::hash(int k)
{
    return fract(std::sin(3.3f + 127.1f * float(k)) * 43758.547f);
}

void Pano::recomecar()
{
    // Setting ant along with pos brings the cloth back at rest, with no speed left over.
    pos = casa;
    ant = casa;
    std::fill(preso.begin(), preso.end(), 1);
    std::fill(viva.begin(), viva.end(), 1);
}

int Pano::passo(float dt, float corte, std::optional<float> soltaTudo)
{
    int count = 0;

    if (soltaTudo) {
        // The front crosses the width in 0.4 s: W * (2.5 * 0.4 - 0.5) = W / 2. Top and bottom rows
        // are let go here as well, unlike below.
        const float front = W * (2.5f * *soltaTudo - 0.5f);
        for (int i = 0; i < n; ++i)
            if (preso[i] && solta[i] < front)
                preso[i] = 0;
    } else {
        // Until the release the outer rows hold the cloth up, and the freed region trails the cut
        // by 40 points.
        for (int i = 0; i < n; ++i)
            if (preso[i] && !borda[i] && solta[i] < corte - 40)
                preso[i] = 0;
    }

    for (int i : m_crossing) {
        if (viva[i] && corte > std::max(casa[ca[i]].x, casa[cb[i]].x)) {
            viva[i] = 0;
            ++count;
        }
    }

    const V3 g = soltaTudo ? V3{0, -5200, -200} : V3{0, -380, 1500};
    const float dt2 = dt * dt;
    for (int i = 0; i < n; ++i) {
        if (preso[i]) {
            pos[i] = casa[i];
            ant[i] = casa[i];
            continue;
        }
        const V3 p = pos[i], q = ant[i];
        // Speed is the difference of two positions, so 0.992 is a loss per step, not per second:
        // at 120 steps a second about 38% is left after one second. dt must stay the same from
        // call to call, or the speed changes with it.
        pos[i] = {p.x + 0.992f * (p.x - q.x) + dt2 * g.x, p.y + 0.992f * (p.y - q.y) + dt2 * g.y,
                  p.z + 0.992f * (p.z - q.z) + dt2 * g.z};
        ant[i] = p;
    }

    const int m = int(ca.size());
    const float zMax = 0.55f * D;
    for (int pass = 0; pass < 6; ++pass) {
        for (int i = 0; i < m; ++i) {
            if (!viva[i])
                continue;
            // A bending link dies with the link it leans on and is not counted as a tear of its
            // own.
            if (meio[i] >= 0 && !viva[meio[i]]) {
                viva[i] = 0;
                continue;
            }
            const int a = ca[i], b = cb[i];
            const bool pinnedA = preso[a], pinnedB = preso[b];
            // Between two pinned ends nothing breaks and nothing moves; until
            // the release most of the cloth is such, so skip the square root.
            if (pinnedA && pinnedB)
                continue;
            V3 &pa = pos[a], &pb = pos[b];
            const float hx = pb.x - pa.x, hy = pb.y - pa.y, hz = pb.z - pa.z;
            const float l = std::max(std::sqrt(hx * hx + hy * hy + hz * hz), 0.000001f);
            if (l > rep[i] * lim[i]) {
                viva[i] = 0;
                ++count;
                continue;
            }
            // Bending links, the ones with rig 0.25, act only when stretched, so the cloth can
            // fold.
            if (l < rep[i] && rig[i] < 0.5f)
                continue;
            const float wa = pinnedA ? 0.0f : 1.0f, wb = pinnedB ? 0.0f : 1.0f;
            // With rest length 16, length 20 and two free ends, f = 4 / 20 / 2 = 0.1 and each end
            // moves 2. A pinned end has weight 0 and leaves the whole correction to the other; the
            // sum is never 0, as two pinned ends were skipped above.
            const float f = (l - rep[i]) / l * rig[i] / (wa + wb);
            pa.x += hx * f * wa;
            pa.y += hy * f * wa;
            pa.z += hz * f * wa;
            pb.x -= hx * f * wb;
            pb.y -= hy * f * wb;
            pb.z -= hz * f * wb;
        }
        // Repeated after each pass because the corrections can push free particles back through
        // the pinned sheet at z = 0.
        for (int i = 0; i < n; ++i)
            if (!preso[i])
                pos[i].z = std::min(std::max(pos[i].z, 0.5f), zMax);
    }
    return count;
}

std::vector<uint32_t> Pano::indices() const
{
    std::vector<uint32_t> idx;
    idx.reserve(tris.size() * 3);
    for (const Tri &t : tris) {
        if (viva[t.ab] && viva[t.bc] && viva[t.ca]) {
            idx.push_back(uint32_t(t.a));
            idx.push_back(uint32_t(t.b));
            idx.push_back(uint32_t(t.c));
        }
    }
    return idx;
}

std::vector<Pano::V3> Pano::normais(const std::vector<uint32_t> &idx) const
{
    std::vector<V3> sum(n);
    for (size_t k = 0; k + 2 < idx.size(); k += 3) {
        const V3 &p0 = pos[idx[k]], &p1 = pos[idx[k + 1]], &p2 = pos[idx[k + 2]];
        const float ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
        const float vx = p2.x - p0.x, vy = p2.y - p0.y, vz = p2.z - p0.z;
        // Left unnormalised on purpose: its length is twice the triangle's area, which gives the
        // weighting.
        const V3 c{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        for (int e = 0; e < 3; ++e) {
            V3 &s = sum[idx[k + e]];
            s.x += c.x;
            s.y += c.y;
            s.z += c.z;
        }
    }
    for (V3 &s : sum) {
        const float l = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        s = l > 0 ? V3{s.x / l, s.y / l, s.z / l} : V3{0, 0, 1};
    }
    return sum;
}
