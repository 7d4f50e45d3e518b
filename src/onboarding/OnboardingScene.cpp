/*
 * Steps the scene logic and turns its state into the properties and lists the views bind to. The
 * constructor measures the mascot model, gives the logic its size and publishes a first state;
 * after that each tick advances the logic, then publishes. Publishing copies the state into
 * members first and emits frame last, so whoever reacts to frame reads lists of the same step. The
 * list builders are const and work only from the logic's current state.
 */
#include "OnboardingScene.h"

#include "MascotModel.h"
#include "RendererProbe.h"
#include "TimingCurve.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the map shared by junk, flying items, cans and pop-ups. The keys are read by name from
// QML, and the single scale is spread over the three axes.
QVariantMap node(bool visible, QVector3D position, QQuaternion rotation, float scale)
{
    return {{QStringLiteral("visible"), visible},
            {QStringLiteral("position"), position},
            {QStringLiteral("rotation"), rotation},
            {QStringLiteral("scale"), QVector3D(scale, scale, scale)}};
}

} // namespace

OnboardingScene::OnboardingScene(float W, float H, EstadoOnboarding *estado, Variz::Environment env,
                                 QObject *parent)
    : QObject(parent),
      m_logic(std::make_unique<Variz>(W, H, estado, std::move(env))),
      m_startMs(Clock::current().nowMs())
{
    if (const auto model = MascotModel::load(MascotModel::resource)) {
        // Inverted bounds, so the first part replaces both corners.
        QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        int i = 0;
        for (const MascotModel::Part &p : model->parts()) {
            m_parts.append(QVariantMap{{QStringLiteral("partIndex"), i++},
                                       {QStringLiteral("name"), p.name},
                                       {QStringLiteral("material"), p.material},
                                       {QStringLiteral("eye"), p.eye},
                                       {QStringLiteral("position"), p.position}});
            // Part bounds are relative to the part, so its position is added before the corners
            // are widened.
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p.position[a] + p.boundsMin[a]);
                hi[a] = std::max(hi[a], p.position[a] + p.boundsMax[a]);
            }
        }
        // The larger of height and depth counts; width is left out. Parts spanning y from -1 to 2
        // and z from 0 to 1 give 3.
        m_logic->setModelSize(std::max(hi.y() - lo.y(), hi.z() - lo.z()));
    } else {
        // The scene goes on without a mascot: the parts stay empty, hasModel is false and the
        // logic keeps its own size.
        qWarning("Onboarding: não achei o varrelo.usdz");
    }
    // The views' first frame shows the scene as it waits for its start.
    publish();
}

QString OnboardingScene::modelSource() const
{
    return MascotModel::resource;
}

QStringList OnboardingScene::crumbExtensions() const
{
    return {QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("jpg"), QStringLiteral("zip"),
            QStringLiteral("png"), QStringLiteral("mov"), QStringLiteral("dmg"), QStringLiteral("xlsx"),
            QStringLiteral("heic"), QStringLiteral("pkg")};
}

QStringList OnboardingScene::junkPictures() const
{
    QStringList pictures;
    for (const Lixo3D::Item &i : Lixo3D::table())
        pictures << i.icone;
    return pictures;
}

void OnboardingScene::tick()
{
    tickAt(now());
}

// Takes the time from the caller, on the scale of now(), which starts at 1.
void OnboardingScene::tickAt(double T)
{
    m_logic->quadro(T);
    publish();
}

void OnboardingScene::publish()
{
    const Variz &l = *m_logic;
    // The cloth is recomputed only while it shows, or when there are no indices yet. The normals
    // are built from the indices, so the indices come first.
    if (l.clothVisible || m_clothIndices.empty()) {
        m_clothIndices = l.pano.indices();
        m_clothNormals = l.pano.normais(m_clothIndices);
    }
    if (l.olhoAtual != m_eye) {
        m_eye = l.olhoAtual;
        emit eyeChanged();
    }
    if (l.bocaAtual != m_mouth) {
        m_mouth = l.bocaAtual;
        emit mouthChanged();
    }
    if (l.clothVisible != m_clothVisible) {
        m_clothVisible = l.clothVisible;
        emit clothVisibleChanged();
    }
    if (l.mazeVisible != m_mazeVisible) {
        m_mazeVisible = l.mazeVisible;
        emit mazeVisibleChanged();
    }
    m_junk = makeJunk();
    m_flying = makeFlying();
    // Built once even while hidden, so the lists are filled from the start. After the maze hides
    // they keep their last contents, and mazeVisible carries the change.
    if (l.mazeVisible || m_cans.isEmpty()) {
        m_cans = makeCans();
        m_popups = makePopups();
    }
    emit frame();
}

bool OnboardingScene::software() const
{
    return RendererProbe::software();
}

qreal OnboardingScene::fadeOpacity() const
{
    // A negative fadingSince means no fade has begun.
    if (m_logic->fadingSince < 0)
        return 1;
    // Linear over 0.4: at 0.1 past the start the opacity is 0.75, and from 0.4 on it stays 0.
    return std::clamp(1 - (m_logic->t - m_logic->fadingSince) / 0.4f, 0.0f, 1.0f);
}

QVariantList OnboardingScene::makeJunk() const
{
    QVariantList out;
    for (const Variz::Junk &j : m_logic->comidas) {
        const auto &c = j.comida;
        out.append(node(j.onGround, QVector3D(c.position[0], c.position[1], c.position[2]),
                        Variz::orientation(QVector3D(c.angles[0], c.angles[1], c.angles[2])), c.escala));
    }
    return out;
}

QVariantList OnboardingScene::makeFlying() const
{
    QVariantList out;
    const Variz &l = *m_logic;
    const auto pictures = Lixo3D::table();
    // The list has flyingSlots entries on every frame, so a slot keeps its index. Items past the
    // last slot are not shown, and an unused slot carries only visible.
    for (int i = 0; i < flyingSlots; ++i) {
        if (i >= int(l.voando.size())) {
            out.append(QVariantMap{{QStringLiteral("visible"), false}});
            continue;
        }
        const Variz::FlyingItem &v = l.voando[size_t(i)];
        QVariantMap m = node(true, v.position, Variz::orientation(QVector3D(0, 0, v.giro)), v.escala);
        QString picture;
        float side = 96;
        switch (v.kind) {
        case Variz::FlyingItem::junk:
            // junkIndex points into the same table junkPictures() lists, in the same order.
            picture = pictures[size_t(v.junkIndex)].icone;
            break;
        case Variz::FlyingItem::crumb:
            picture = QString::fromStdString(Labirinto::crumbAt(v.cel).ext);
            side = l.lab.cel * 0.42f;
            break;
        case Variz::FlyingItem::can:
            picture = QStringLiteral("lixeira");
            side = l.lab.cel * 0.95f;
            break;
        }
        m.insert(QStringLiteral("picture"), picture);
        m.insert(QStringLiteral("side"), side);
        m.insert(QStringLiteral("junk"), v.kind == Variz::FlyingItem::junk);
        out.append(m);
    }
    return out;
}

std::pair<float, float> OnboardingScene::entrance(Labirinto::C cel) const
{
    const Variz &l = *m_logic;
    // Progress of this cell's entrance, held at 0 until its own delay has passed.
    const float p = std::clamp((l.t - l.lab.inicio - Labirinto::entranceDelay(cel)) / 0.55f, 0.0f, 1.0f);
    const auto e = float(TimingCurve::easeOut().valueForProgress(p));
    // Starts six cells out at scale 0.01 and settles at offset 0 and scale 1; an eased value of
    // 0.5 gives three cells and 0.505.
    return {6 * l.lab.cel * (1 - e), 0.01f + 0.99f * e};
}

QVariantList OnboardingScene::makeCans() const
{
    QVariantList out;
    const Variz &l = *m_logic;
    for (const Labirinto::C cel : {Labirinto::C{3, 3}, Labirinto::C{15, 7}}) {
        const auto xy = l.lab.centre(float(cel.c), float(cel.r));
        const auto [dz, s] = entrance(cel);
        // Swings between 0.92 and 1.08; the column shifts the phase, so the two cans don't beat
        // together.
        const float pulse = 1 + 0.08f * std::sin(5 * l.t + float(cel.c));
        // A can hides once its cell leaves lixeiras, but its entry stays, so the other keeps its
        // index.
        out.append(node(l.mazeVisible && l.lab.lixeiras.count(cel),
                        QVector3D(xy[0], xy[1], l.lab.z + l.lab.cel * 0.15f + dz), QQuaternion(), s * pulse));
    }
    return out;
}

QVariantList OnboardingScene::makePopups() const
{
    QVariantList out;
    const Variz &l = *m_logic;
    for (const Labirinto::Popup &p : l.lab.popups) {
        const auto [dz, s] = entrance(p.casa);
        out.append(node(l.mazeVisible, QVector3D(p.position[0], p.position[1], p.position[2] + dz),
                        Variz::orientation(QVector3D(0, 0, p.giro)), s));
    }
    // Hidden nodes fill the list up to two when the maze has fewer pop-ups.
    while (out.size() < 2)
        out.append(node(false, {}, {}, 1));
    return out;
}
