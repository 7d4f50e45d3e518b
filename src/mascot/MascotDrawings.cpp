/*
 * Holds the mascot's drawn faces and builds its meal props, shared as read-only tables. Faces are
 * rows of characters; props are computed cell by cell on an integer grid, with colours chosen from
 * the coordinates. The tables are built on first use and kept until the program ends, and the QML
 * getters copy them into variant lists.
 */
#include "MascotDrawings.h"

#include "Voxels.h"

#include <QHash>
#include <map>
#include <tuple>
#include <QVariantMap>

namespace {

QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }
QColor hex(const char *h) { return QColor(QLatin1String(h)); }

// Many voxels are written twice by the rules below; the last one stays.
class Assembly
{
public:
    // m_index maps a cell to its position in m_voxels, so voxels may be appended but not removed
    // or reordered. Writing a cell again changes its colour and keeps its place.
    void put(int x, int y, int z, const QColor &colour)
    {
        const auto key = std::make_tuple(x, y, z);
        if (const auto it = m_index.find(key); it != m_index.end()) {
            m_voxels[it->second].color = colour;
            return;
        }
        m_index.emplace(key, m_voxels.size());
        m_voxels.push_back({x, y, z, colour});
    }
    std::vector<MascotDrawings::Voxel> voxels() const { return m_voxels; }

private:
    std::vector<MascotDrawings::Voxel> m_voxels;
    std::map<std::tuple<int, int, int>, size_t> m_index;
};

// Four walls around a floor, open at the top. The loops stop short of the corner columns, which
// leaves the box with notched edges.
MascotDrawings::Prop lixeira()
{
    Assembly m;
    const auto colour = [](int x, int y, int z) {
        if (y == 8)
            return hex("#C4CAD3");
        // A negative odd sum leaves -1, which is still not 0, so the checks continue across the
        // origin.
        return (x + z) % 2 == 0 ? hex("#8A919C") : hex("#6F7682");
    };
    for (int y = 0; y <= 8; ++y) {
        for (int z = -3; z <= 2; ++z) {
            m.put(-4, y, z, colour(-4, y, z));
            m.put(3, y, z, colour(3, y, z));
        }
        for (int x = -3; x <= 2; ++x) {
            m.put(x, y, -4, colour(x, y, -4));
            m.put(x, y, 3, colour(x, y, 3));
        }
    }
    for (int x = -3; x <= 2; ++x) {
        for (int z = -4; z <= 3; ++z)
            m.put(x, 0, z, colour(x, 0, z));
    }
    return {m.voxels(), 0.55, 0.35};
}

// The plate spans z -7 to 0, so the origin lies on one edge and a turn around it swings the lid
// like a hinge. The body spans z -4 to 3, so the lid must be placed 3 further along z to cover it.
MascotDrawings::Prop tampa()
{
    Assembly m;
    for (int x = -4; x <= 3; ++x) {
        for (int z = -7; z <= 0; ++z) {
            const bool corner = (x == -4 || x == 3) && (z == -7 || z == 0);
            if (!corner)
                m.put(x, 0, z, hex("#FF5000"));
        }
    }
    m.put(-1, 1, -4, hex("#C4CAD3"));
    m.put(0, 1, -4, hex("#C4CAD3"));
    return {m.voxels(), 0, 0.3};
}

MascotDrawings::Prop papel()
{
    Assembly m;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            for (int z = -2; z <= 2; ++z) {
                const int r = x * x + y * y + z * z;
                // Cells at squared distance 6 are only partly kept, which makes the ball look
                // crumpled: (1, 1, 2) sums to 9 and stays, (2, 1, 1) sums to 7 and is dropped.
                if (r < 6 || (r == 6 && (x + 2 * y + 3 * z) % 3 == 0))
                    m.put(x, y, z, (x + y + z) % 2 == 0 ? hex("#F4F1EA") : hex("#CFCBC2"));
            }
        }
    }
    return {m.voxels(), 0, 0.8};
}

MascotDrawings::Prop latinha()
{
    // A kinked can: the top half leans one voxel to the right.
    Assembly m;
    for (int y = -3; y <= 3; ++y) {
        // Rows up to y 0 cover x -1 to 1, those above cover 0 to 2.
        const int from = y <= 0 ? -1 : 0;
        for (int x = from; x <= from + 2; ++x) {
            for (int z = -1; z <= 1; ++z) {
                const QColor colour = y == -3 || y == 3 ? hex("#C9CDD3") : y == 0 ? hex("#F4F1EA") : hex("#E3263A");
                m.put(x, y, z, colour);
            }
        }
    }
    return {m.voxels(), 0.45, 0.3};
}

MascotDrawings::Prop saco()
{
    Assembly m;
    for (int x = -3; x <= 3; ++x) {
        for (int y = -3; y <= 3; ++y) {
            for (int z = -3; z <= 3; ++z) {
                // A rounded ball: (3, 2, 0) gives 13 and is kept, (3, 2, 1) gives 14 and is not.
                if (x * x + y * y + z * z <= 13)
                    m.put(x, y, z, (x + z) % 3 == 0 ? hex("#2B2D33") : hex("#1C1D22"));
            }
        }
    }
    // The tie covers the bag's top cells and shows in their place.
    for (int x = -1; x <= 1; ++x) {
        for (int z = -1; z <= 1; ++z)
            m.put(x, 3, z, hex("#FFC531"));
    }
    m.put(0, 4, 0, hex("#FFC531"));
    return {m.voxels(), 0, 0.28};
}

} // namespace

// olhos() copies these colours into its table on the first call, so it must not be called from
// another file's static initialiser, which may run before them.
const QColor MascotDrawings::eyeWhite = rgb(1.0, 0.97, 0.92);
const QColor MascotDrawings::pink = rgb(1.0, 0.3, 0.5);
const QColor MascotDrawings::mouthDark = rgb(0.03, 0.03, 0.035);
const QColor MascotDrawings::tongue = rgb(0.93, 0.2, 0.3);

// The names must match the eye strings MascotBrain puts in its pose. "aberto", "feliz" and
// "piscada" have no drawing here: they are the expressions MascotModel looks for among its mesh
// parts.
const std::vector<MascotDrawings::Eye> &MascotDrawings::olhos()
{
    static const std::vector<Eye> table{
        {QStringLiteral("triste"), {"...##", ".###.", "##..."}, eyeWhite, true},
        {QStringLiteral("bravo"), {"##...", ".###.", "...##"}, eyeWhite, true},
        {QStringLiteral("surpreso"), {".##.", "####", "####", ".##."}, eyeWhite, true},
        {QStringLiteral("apaixonado"), {".#.#.", "#####", "#####", ".###.", "..#.."}, pink, true},
        {QStringLiteral("girando"), {".###.", "#...#", "#...#", "#...#", ".#..."}, eyeWhite, false},
    };
    return table;
}

// Rows within a drawing have equal length, but drawings differ in size. The names must match the
// mouth strings MascotBrain sets.
const std::vector<MascotDrawings::Mouth> &MascotDrawings::bocas()
{
    static const std::vector<Mouth> table{
        {QStringLiteral("fechando"), {"######"}},
        {QStringLiteral("meia"), {".######.", "########", ".######."}},
        {QStringLiteral("aberta"), {".######.", "########", "##~~~~##", ".#~~~~#."}},
        {QStringLiteral("triste"), {"..####..", ".##..##."}},
        {QStringLiteral("brava"), {"########"}},
        {QStringLiteral("o"), {".##.", "####", ".##."}},
    };
    return table;
}

// An unknown name gives an empty prop with metal 0 and roughness 1. The hash is static and
// constant, so the returned reference stays valid.
const MascotDrawings::Prop &MascotDrawings::objeto(const QString &name)
{
    static const QHash<QString, Prop> props{
        {QStringLiteral("lixeira"), lixeira()}, {QStringLiteral("tampa"), tampa()},
        {QStringLiteral("papel"), papel()},     {QStringLiteral("latinha"), latinha()},
        {QStringLiteral("saco"), saco()},
    };
    static const Prop none{{}, 0, 1};
    const auto it = props.constFind(name);
    return it == props.constEnd() ? none : *it;
}

QVariantList MascotDrawings::colors(const QString &name)
{
    QVariantList r;
    for (const Voxel &v : objeto(name).voxels) {
        if (!r.contains(v.color))
            r.append(v.color);
    }
    return r;
}

QVariantList MascotDrawings::eyesForQml()
{
    QVariantList r;
    for (const Eye &o : olhos())
        r.append(QVariantMap{{"name", o.name},
                             {"lines", o.lines},
                             {"rightLines", o.mirror ? Voxels::mirrored(o.lines) : o.lines},
                             {"color", o.color}});
    return r;
}

QVariantList MascotDrawings::mouthsForQml()
{
    QVariantList r;
    for (const Mouth &b : bocas())
        r.append(QVariantMap{{"name", b.name}, {"lines", b.lines}});
    return r;
}
