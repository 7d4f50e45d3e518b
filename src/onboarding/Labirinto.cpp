/*
 * Runs the maze game in cell units and turns cells into scene positions. montar fills the state
 * from the letters of grade; each passo then moves the mascot, lets it eat, moves the pop-ups and
 * returns what happened as events. Mascot and pop-ups move by one scheme: from cell de to cell
 * para, with prog as the fraction covered, picking a new way on arrival. montar has to run before
 * passo, since until then the maps are empty and the first full step would report the maze as
 * cleared.
 */
#include "Labirinto.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

// '#' is wall, '.' a crumb, 'L' a can, 'P' a pop-up's home and 'S' the start. Each row needs 21
// characters, as the string's length is not checked when it is indexed. The closed border keeps a
// one-cell step from a free cell inside the map.
const std::array<const char *, 11> Labirinto::grade = {
    "#####################",
    "#.....#.......#.....#",
    "#.###.#.#####.#.###.#",
    "#.#L.........P....#.#",
    "#.#.###.##.##.###.#.#",
    "#...#.....S.....#...#",
    "#.#.###.##.##.###.#.#",
    "#.#....P.......L..#.#",
    "#.###.#.#####.#.###.#",
    "#.....#.......#.....#",
    "#####################",
};

const std::array<Labirinto::C, 4> Labirinto::directions = {C{1, 0}, C{-1, 0}, C{0, 1}, C{0, -1}};

namespace {

float distance(std::array<float, 2> p, float c, float r)
{
    return std::hypot(p[0] - c, p[1] - r);
}

} // namespace

// The tighter fit decides the cell size: at 1920 x 1080 the height allows about 55 and the width
// 76.8, so cel is about 55.
Labirinto::Labirinto(float W, float H, float zz, unsigned seed)
    : cel(std::min(H * 0.56f / 11, W * 0.84f / 21)),
      z(zz),
      m_rng(seed)
{
    // The centre of cell (0, 0), at the top left. From here column 10, the middle one, lands on x
    // = 0 and row 5 on y = 0.01 H.
    origem = {-10 * cel, 0.01f * H + 5 * cel};
}

Labirinto::Crumb Labirinto::crumbAt(C p)
{
    static const std::array<const char *, 10> exts = {"pdf", "txt", "jpg", "zip", "png",
                                                      "mov", "dmg", "xlsx", "heic", "pkg"};
    // Cell (1, 1) gives index 10 % 10 = 0, "pdf", and a value of (1 + 20 % 9) / 20 = 0.15. Values
    // run from 0.05 to 0.45.
    return {exts[size_t((7 * p.c + 3 * p.r) % 10)], (1 + (13 * p.c + 7 * p.r) % 9) / 20.0};
}

bool Labirinto::livre(C p) const
{
    if (p.r < 0 || p.r >= rows || p.c < 0 || p.c >= cols)
        return false;
    return grade[size_t(p.r)][p.c] != '#';
}

std::array<float, 2> Labirinto::posJogador() const
{
    // prog is not clamped here: moving from column 10 to 11 with prog at 1.04 gives 11.04, until
    // the next passo settles the excess.
    return {float(de.c) + float(para.c - de.c) * prog, float(de.r) + float(para.r - de.r) * prog};
}

std::array<float, 2> Labirinto::centre(float c, float r) const
{
    // Rows count downwards while the scene's y grows upwards, hence the minus.
    return {origem[0] + cel * c, origem[1] - cel * r};
}

float Labirinto::entranceDelay(C p)
{
    // Walls enter as a diagonal wave from the top left, the last one at 30 * 0.025 = 0.75 s. The
    // pop-ups' 1.1 s is the longest delay, still short of the 1.4 s that passo waits.
    const float d = float(p.c + p.r) * 0.025f;
    switch (grade[size_t(p.r)][p.c]) {
    case '#': return d;
    case '.': return 0.5f + 0.6f * d;
    case 'L': return 0.9f;
    case 'P': return 1.1f;
    default: return 0;
    }
}

void Labirinto::montar(float agora)
{
    migalhas.clear();
    lixeiras.clear();
    popups.clear();
    acabou = false;
    travadoAte = aspiradorAte = -9;
    inicio = agora;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const C p{c, r};
            switch (grade[size_t(r)][c]) {
            case '.': migalhas[p] = crumbAt(p).gb; break;
            case 'L': lixeiras[p] = true; break;
            case 'P': {
                Popup pop;
                pop.de = pop.para = pop.casa = p;
                const auto xy = centre(float(c), float(r));
                pop.position = {xy[0], xy[1], z + cel * 0.5f};
                popups.push_back(pop);
                break;
            }
            case 'S':
                de = para = p;
                prog = 0;
                dir = quer = C{};
                break;
            default: break;
            }
        }
    }
}

Labirinto::C Labirinto::choose(const std::vector<C> &options)
{
    // The zero step means "no way to go". Without this check size() - 1 would wrap around.
    if (options.empty())
        return C{};
    std::uniform_int_distribution<size_t> pick(0, options.size() - 1);
    return options[pick(m_rng)];
}

// Breadth-first search from de for the nearest crumb or can, returning just the first step towards
// it. passo asks again at each cell, so the route adapts as the pop-ups move.
Labirinto::C Labirinto::rumoDoPiloto()
{
    std::vector<C> blocked;
    for (const Popup &p : popups) {
        // Both ends of a pop-up's move are closed, as it may be anywhere between them.
        blocked.push_back(p.de);
        blocked.push_back(p.para);
    }
    auto isBlocked = [&](C p) { return std::find(blocked.begin(), blocked.end(), p) != blocked.end(); };

    std::deque<C> queue{de};
    // Each visited cell maps to the one it was reached from, so this is the visited set as well as
    // the way back.
    std::map<C, C> from{{de, de}};
    std::optional<C> target;
    while (!queue.empty()) {
        const C cur = queue.front();
        queue.pop_front();
        if (!(cur == de) && (migalhas.count(cur) || lixeiras.count(cur))) {
            target = cur;
            break;
        }
        auto order = directions;
        // The shuffle decides which of several equally near targets is found, not how near it is.
        std::shuffle(order.begin(), order.end(), m_rng);
        for (C d : order) {
            const C next = cur + d;
            if (!livre(next) || from.count(next) || isBlocked(next))
                continue;
            from[next] = cur;
            queue.push_back(next);
        }
    }
    if (target) {
        C step = *target;
        // From de (10, 5) to a target at (12, 5) the walk back stops at (11, 5), and the result is
        // (1, 0). The target is never de itself, so the loop ends.
        while (!(from[step] == de))
            step = from[step];
        return step - de;
    }
    // Nothing can be reached around the pop-ups, so a random open neighbour is taken, even one
    // they occupy.
    std::vector<C> open;
    for (C d : directions)
        if (livre(de + d))
            open.push_back(d);
    return choose(open);
}

void Labirinto::placePopup(Popup &p, float t, int i) const
{
    // Holds the pop-up at para when prog has run past 1.
    const float f = std::min(p.prog, 1.0f);
    const float qc = float(p.de.c) + float(p.para.c - p.de.c) * f;
    const float qr = float(p.de.r) + float(p.para.r - p.de.r) * f;
    const auto xy = centre(qc, qr);
    p.position = {xy[0], xy[1] + cel * 0.06f * std::sin(6 * t + float(i)), z + cel * 0.5f};
    p.giro = 0.08f * std::sin(3 * t + float(i));
}

std::vector<Labirinto::Evento> Labirinto::passo(float t, float dt)
{
    std::vector<Evento> events;
    if (acabou || t - inicio < 1.4f)
        return events;

    // Read before anything is eaten or hit, so a can or a collision in this step changes speed and
    // freeze from the next step on.
    const float T = travadoAte, A = aspiradorAte;
    const float speed = t < A ? 7.5f : 5.8f;
    const bool frozen = t < T;

    if (!frozen) {
        if (de == para || prog >= 1) {
            // What a step ran past the cell goes on into the next one, so the
            // speed holds whatever the steps' length; a wall stops it there.
            if (prog >= 1) {
                de = para;
                prog -= 1;
            }
            C wish = quer;
            if (piloto) {
                wish = rumoDoPiloto();
                quer = wish;
            }
            // A wish that points into a wall leaves dir alone. The player's quer stays set, so the
            // turn is taken at the first cell that opens that way.
            if (!(wish == C{}) && livre(de + wish))
                dir = wish;
            para = livre(de + dir) ? de + dir : de;
            if (para == de)
                prog = 0;
            else
                prog += dt * speed;
        } else {
            // Turning back needs no cell centre. Between columns 10 and 11 at prog 0.3 the mascot
            // is at 10.3; after the swap prog 0.7 from 11 towards 10 is the same 10.3, so it does
            // not jump.
            if (!(quer == C{}) && quer == C{} - dir) {
                std::swap(de, para);
                prog = 1 - prog;
                dir = quer;
            }
            prog += dt * speed;
        }
    }

    const auto P = posJogador();

    for (auto it = migalhas.begin(); it != migalhas.end();) {
        if (distance(P, float(it->first.c), float(it->first.r)) < 0.45f) {
            events.push_back({Evento::comeu, it->first, it->second});
            it = migalhas.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = lixeiras.begin(); it != lixeiras.end();) {
        if (distance(P, float(it->first.c), float(it->first.r)) < 0.5f) {
            aspiradorAte = t + 3;
            events.push_back({Evento::lixeira, it->first, 0});
            it = lixeiras.erase(it);
        } else {
            ++it;
        }
    }
    // Uses the member, not the copy A, so a can taken just above sweeps at once. The 2.2 cells are
    // measured in a straight line, through walls.
    if (t < aspiradorAte) {
        for (auto it = migalhas.begin(); it != migalhas.end();) {
            if (distance(P, float(it->first.c), float(it->first.r)) < 2.2f) {
                events.push_back({Evento::comeu, it->first, it->second});
                it = migalhas.erase(it);
            } else {
                ++it;
            }
        }
    }

    for (size_t i = 0; i < popups.size(); ++i) {
        Popup &p = popups[i];
        if (p.de == p.para || p.prog >= 1) {
            if (p.prog >= 1) {
                p.de = p.para;
                p.prog -= 1;
            }
            std::vector<C> ahead, any;
            for (C d : directions) {
                if (!livre(p.de + d))
                    continue;
                any.push_back(d);
                // A pop-up turns back only in a dead end. At the start its dir is zero, which
                // matches no direction, so every open way counts as ahead.
                if (!(d == C{} - p.dir))
                    ahead.push_back(d);
            }
            const C choice = choose(ahead.empty() ? any : ahead);
            p.para = p.de + choice;
            p.dir = choice;
            if (choice == C{})
                p.prog = 0;
        }
        p.prog += dt * 3.2f;
        placePopup(p, t, int(i));
        const float f = std::min(p.prog, 1.0f);
        const float qc = float(p.de.c) + float(p.para.c - p.de.c) * f;
        const float qr = float(p.de.r) + float(p.para.r - p.de.r) * f;
        // Pop-ups keep wandering during a freeze but cannot hit again. The one that hit goes back
        // to its home cell.
        if (!frozen && std::hypot(qc - P[0], qr - P[1]) < 0.65f) {
            travadoAte = t + 1.2f;
            events.push_back({Evento::trombou, {}, 0});
            p.de = p.para = p.casa;
            p.prog = 0;
        }
    }

    if (migalhas.empty() && lixeiras.empty()) {
        // The guard at the top of passo now returns early, so limpou is reported once until montar
        // clears the flag.
        acabou = true;
        events.push_back({Evento::limpou, {}, 0});
    }
    return events;
}
