#pragma once

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

// The maze mini-game: a fixed 21 x 11 map with crumbs worth a few tenths of
// a gigabyte, two Trash cans that make the mascot a vacuum for 3 s, and two
// wandering update pop-ups that freeze it on contact. Rules and moving state
// only; the scene draws from what is here. Every random choice comes from
// the seeded generator, so a seed replays a game.
class Labirinto
{
public:
    struct C {
        int c = 0;
        int r = 0;
        bool operator==(const C &) const = default;
        // Row first, then column: the map's reading order.
        bool operator<(const C &o) const { return r != o.r ? r < o.r : c < o.c; }
        C operator+(const C &o) const { return {c + o.c, r + o.r}; }
        C operator-(const C &o) const { return {c - o.c, r - o.r}; }
    };
    struct Popup {
        C de, para;
        float prog = 0;
        C dir;
        C casa;
        // Where the scene draws it: (x, y, depth), and its turn about the
        // viewing axis in radians.
        std::array<float, 3> position{};
        float giro = 0;
    };
    struct Evento {
        enum Kind { comeu, lixeira, trombou, limpou } kind;
        C cel;          // the crumb's or the can's cell
        double gb = 0;  // a crumb's value
        bool operator==(const Evento &) const = default;
    };
    struct Crumb {
        std::string ext;
        double gb;
    };

    static constexpr int cols = 21;
    static constexpr int rows = 11;
    static const std::array<const char *, 11> grade;
    // right, left, down, up
    static const std::array<C, 4> directions;

    Labirinto(float W, float H, float z, unsigned seed = std::random_device{}());

    // The crumb rule for a cell: its icon's extension and its value.
    static Crumb crumbAt(C cel);

    bool livre(C cel) const;
    // The mascot's position in cells (column, row).
    std::array<float, 2> posJogador() const;
    // The scene position of a cell's centre.
    std::array<float, 2> centre(float c, float r) const;

    // Builds or rebuilds: every crumb, can and pop-up back, the mascot on
    // the start; agora is the scene time of the build. The autopilot flag
    // is left as it is.
    void montar(float agora);
    std::vector<Evento> passo(float t, float dt);
    C rumoDoPiloto();

    // Entrance delay of a cell's node after the build, in seconds.
    static float entranceDelay(C cel);

    float cel = 0;
    std::array<float, 2> origem{};
    float z = 0;

    std::map<C, double> migalhas;
    std::map<C, bool> lixeiras;
    std::vector<Popup> popups;
    C de{10, 5}, para{10, 5};
    float prog = 0;
    C dir, quer;
    bool piloto = true;
    float travadoAte = -9;
    float aspiradorAte = -9;
    bool acabou = false;
    float inicio = 0;

private:
    C choose(const std::vector<C> &options);
    void placePopup(Popup &p, float t, int i) const;

    std::mt19937 m_rng;
};
