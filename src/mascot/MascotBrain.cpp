/*
 * Moves the mascot by springs and deadlines and writes the result into one pose. quadro() splits
 * the elapsed time into steps; each passo() picks targets in rising priority (mood, sleep, then
 * anger, sadness or hover, then the meal) and lets the springs chase them. Between frames, moods
 * and pokes set deadlines, start a meal or kick spring velocities, and the next step picks these
 * up. Deadlines are compared with Input::agora, so callers must pass times from that same clock.
 */
#include "MascotBrain.h"

#include "FrameSteps.h"
#include "TimingCurve.h"

#include <QLineF>
#include <QMatrix4x4>
#include <QQuaternion>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSleepAfter = 45.0;
// A tear appears, runs and fades within 0.97 s; the other 0.35 s of the cycle is rest.
constexpr double kTearCycle = 1.32;

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

} // namespace

MascotBrain::MascotBrain(double agora, bool parado, std::function<double()> draw)
    : m_draw(std::move(draw)), m_parado(parado), m_inicio(agora), m_ultimoMovimento(agora),
      m_proximaPiscada(agora + 2)
{
}

void MascotBrain::setHumor(Humor humor, double agora)
{
    m_humor = humor;
    if (humor == Humor::Comendo)
        comecarRefeicao(agora);
    else if (humor == Humor::Trabalhando)
        m_carregandoAte = agora + 2.5;
}

void MascotBrain::quadro(const Input &e)
{
    // There is no earlier frame to measure from, so a nominal step is used; otherwise the whole
    // clock value would count as elapsed time.
    if (m_firstFrame) {
        m_firstFrame = false;
        m_ultimoQuadro = e.agora;
        passo(e, 1.0 / 60);
        return;
    }
    // Each step sees the time it stands for; the last one is the frame's.
    const FrameSteps steps = FrameSteps::split(e.agora - m_ultimoQuadro);
    m_ultimoQuadro = e.agora;
    Input at = e;
    for (int i = 1; i <= steps.count; ++i) {
        at.agora = steps.at(i, e.agora);
        passo(at, steps.step);
    }
}

void MascotBrain::passo(const Input &e, double dt)
{
    const double agora = e.agora;
    const double t = agora - m_inicio;

    // The owner passes a working mood again on every update: the busy look
    // lasts 2.5 s past the last time it saw it.
    if (m_humor == Humor::Trabalhando)
        m_carregandoAte = agora + 2.5;

    // The reference point moves only when this passes, so jitter within one pixel is ignored while
    // a slow drift adds up until it counts.
    if (QLineF(e.pointer, m_ultimoMouse).length() > 1) {
        m_ultimoMouse = e.pointer;
        m_ultimoMovimento = agora;
        if (m_dormindo) {
            m_dormindo = false;
            m_pulo.v += 22;
            m_felizAte = agora + 1.1;
        }
    }

    double dx = 0, dy = 0;
    if (e.vista) {
        const QPointF c = e.vista->center();
        m_dentro = e.vista->contains(e.pointer) && e.active;
        dx = e.pointer.x() - c.x();
        dy = c.y() - e.pointer.y(); // up is positive
    }

    if (m_humor == Humor::Normal && agora - m_ultimoMovimento > kSleepAfter)
        m_dormindo = true;

    double Y, P, EX, EZ, S, R, B;
    QString E;
    bool busy;
    // A normal mood keeps the busy look until the deadline runs out; another mood drops it at
    // once.
    if (m_humor == Humor::Trabalhando || (m_humor == Humor::Normal && agora < m_carregandoAte)) {
        const double s = std::sin(3.4 * t);
        m_pose.giro = 7 * t;
        S = 3.4 * s;
        R = -0.14 * s;
        E = QStringLiteral("girando");
        P = 0.04;
        B = 1.1 * std::abs(s);
        EX = 2.4 * s;
        EZ = 0;
        Y = 0.36 * s;
        busy = true;
    } else {
        // The eyes reach their limit at 260 px, while atan lets the head go on turning a little:
        // 130 px to the right gives EX 1.25, and 340 px gives a yaw of about 0.3 rad.
        EX = 2.5 * std::clamp(dx / 260, -1.0, 1.0);
        EZ = 1.6 * std::clamp(dy / 260, -1.0, 1.0);
        Y = 0.38 * std::atan(dx / 340);
        P = -0.26 * std::atan(dy / 340);
        S = 0;
        R = 0;
        if (m_humor == Humor::Feliz) {
            E = QStringLiteral("feliz");
            B = 1.6 * std::abs(std::sin(4 * t));
        } else {
            E = QStringLiteral("aberto");
            B = 0.55 * std::sin(1.5 * t);
        }
        busy = false;
    }

    if (m_humor != Humor::Normal)
        m_dormindo = false;
    if (m_dormindo) {
        E = QStringLiteral("piscada");
        B = 0.3 * std::sin(0.8 * t);
        Y = 0.08;
        P = 0.26;
        EX = 0;
        EZ = -0.6;
    }

    QString M;
    // Anger wins over sadness, and both skip the hover branches, so a hover begun earlier keeps
    // its start time and may already be past 2.5 s when they end.
    if (agora < m_bravoAte) {
        Y = 0.07 * std::sin(15 * t);
        E = QStringLiteral("bravo");
        M = QStringLiteral("brava");
        P = 0.14;
        EX = 0;
        EZ = 0;
    } else if (agora < m_tristeAte) {
        const double u = std::sin(0.9 * t);
        Y = 0.06 * u;
        B = 0.25 * u;
        E = QStringLiteral("triste");
        M = QStringLiteral("triste");
        P = 0.26;
        EX = 0;
        EZ = -0.5;
    } else if (m_dentro) {
        // Zero stands for no hover in progress.
        if (m_hoverDesde == 0)
            m_hoverDesde = agora;
        if (!busy)
            E = agora - m_hoverDesde > 2.5 ? QStringLiteral("apaixonado") : QStringLiteral("feliz");
    } else {
        m_hoverDesde = 0;
        if (!busy && agora < m_felizAte)
            E = QStringLiteral("feliz");
    }

    // passoRefeicao() sets this only while an item is in the air, so without the reset a landed
    // item would stay in the pose.
    m_pose.voo.reset();
    if (m_refeicao) {
        // Runs after the other choices so that the meal's face and gaze replace them. On the step
        // that ends the meal there is no outcome, and the choices above stand.
        if (const std::optional<Outcome> r = passoRefeicao(agora, dt)) {
            E = r->eye;
            M = r->mouth;
            EX = r->olhoX;
            EZ = r->olhoY;
            Y = r->yaw;
            P = 0.04;
            B = 0.3 * std::sin(1.5 * t);
        }
    }
    m_pose.mouth = M;

    if (E == QLatin1String("aberto")) {
        // Only open eyes blink; a blink that falls due under another eye waits for the first open
        // step. One draw in four brings the next blink 0.24 s after this one began, a double
        // blink; otherwise it comes 2.4 to 5.5 s later.
        if (agora >= m_proximaPiscada) {
            m_piscaAte = agora + 0.11;
            const double r = m_draw();
            m_proximaPiscada = r < 0.25 ? agora + 0.24 : agora + 2.4 + 3.1 * m_draw();
        }
        if (agora < m_piscaAte)
            E = QStringLiteral("piscada");
    }
    m_pose.eye = E;

    const double yawBefore = m_yaw.x;
    // With reduced motion the head aims at zero and the bobbing is dropped below, but the gaze and
    // the kicked springs still move.
    m_yaw.passo(m_parado ? 0 : Y, dt);
    m_pitch.passo(m_parado ? 0 : P, dt);
    // The yaw spring must step before this, as the roll leans against the head's actual turn: 2
    // rad/s adds -0.12, and the clamp holds fast turns to 0.16 either way. The floor on dt
    // prevents a division by zero.
    const double headTurnRate = (m_yaw.x - yawBefore) / std::max(dt, 0.001);
    m_rolo.passo(R + std::clamp(-0.06 * headTurnRate, -0.16, 0.16), dt);
    m_balanco.passo(S, dt);
    m_olhoX.passo(EX, dt);
    m_olhoY.passo(EZ, dt);
    m_pulo.passo(0, dt);
    m_achata.passo(0, dt);

    const double h = m_pulo.x + (m_parado ? 0 : B);
    // Positive values stretch the body and negative ones squash it: m_achata at 2 gives 0.9 in
    // width and depth and 1.1 in height.
    const double a = 0.05 * m_achata.x;
    m_pose.rootPosition = QVector3D(float(m_balanco.x), float(h), 0);
    m_pose.rootRotation = QVector3D(float(m_pitch.x), float(m_yaw.x), float(m_rolo.x));
    m_pose.rootScale = QVector3D(float(1 - a), float(1 + a), float(1 - a));
    m_pose.olhoX = m_olhoX.x;
    m_pose.olhoY = m_olhoY.x;
    m_pose.brilho = m_dormindo ? 0.25 : agora < m_tristeAte ? 0.45 : 0.9 + 0.1 * std::sin(2.3 * t);
    // Only upward motion changes the shadow's size and opacity: a lift of 2 gives scale 1.1 and
    // opacity 0.82, and the opacity stops falling at a lift of about 7.8.
    const double lift = std::max(h, 0.0);
    m_pose.shadowScale = 1 + 0.05 * lift;
    m_pose.shadowX = m_balanco.x - 2.4 * m_yaw.x;
    m_pose.shadowOpacity = std::max(1 - 0.09 * lift, 0.3);
    for (int i = 0; i < 2; ++i)
        m_pose.lagrimas[size_t(i)] = tear(i, agora);

    m_pose.lixeira = m_refeicao.has_value();
    m_pose.canY = m_refeicao ? baseLixeira.y() + m_refeicao->subida.x : baseLixeira.y();
    m_pose.tampa = m_refeicao ? 1.9 * m_refeicao->abertura.x : 0;
    applyCrumbs(agora);
}

// Reads m_pose, so during a meal it sees the root pose of the previous step: passoRefeicao() runs
// before the springs move.
QVector3D MascotBrain::mouthPoint() const
{
    // The body's root, then the inner turn that stands the model up.
    QMatrix4x4 m;
    m.translate(m_pose.rootPosition);
    const QVector3D r = m_pose.rootRotation;
    m.rotate(QQuaternion::fromEulerAngles(float(degrees(r.x())), float(degrees(r.y())), float(degrees(r.z()))));
    m.scale(m_pose.rootScale);
    m.rotate(-90, 1, 0, 0);
    // The transforms apply to the point in reverse order of the calls. With the root at rest, the
    // inner turn alone maps it to (0, -7.2, 10).
    return m.map(QVector3D(0, -10, -7.2f));
}

// Needs a running meal. Item i leaves the can at 1.1 * i + 0.85 s and lands 0.8 s later, so the
// second flies from 1.95 to 2.75 s and at most one is in the air. Returns the face and gaze to
// show, or nothing on the step that clears the meal.
std::optional<MascotBrain::Outcome> MascotBrain::passoRefeicao(double agora, double dt)
{
    Refeicao &r = *m_refeicao;
    r.tempo += dt;

    // While the mood stays on eating, a new item is added 0.2 s after the last one leaves, so the
    // supply never ends: with three items that is at 3.25 s, and the fourth leaves at 4.15 s.
    if (m_humor == Humor::Comendo && r.tempo > 1.1 * double(r.lixos.size() - 1) + 0.85 + 0.2) {
        const int pick = std::min(int(m_draw() * 3), 2);
        r.lixos.push_back(Litter(pick));
    }
    // Read after the push, because a new item moves the last arrival 1.1 s later and the lid and
    // can must wait for it. With three items it is 3.85 s: the lid closes from 4.25 s and the can
    // sinks from 4.75 s.
    const double lastArrival = r.lastArrival();
    r.subida.passo(r.tempo > lastArrival + 0.9 && m_humor != Humor::Comendo ? -24 : 0, dt);
    r.abertura.passo(r.tempo > 0.5 && r.tempo < lastArrival + 0.4 ? 1 : 0, dt);

    // The mouth point comes from the body's pose even when the model or its
    // mouth is missing, so a meal always reaches its end.
    const QVector3D m = mouthPoint();
    const QVector3D s(baseLixeira.x(), baseLixeira.y() + 8, baseLixeira.z());
    // Control point of a quadratic curve, raised to make the item fly in an arc: with the body at
    // rest both ends lie near y -7, and halfway the item is near y -0.2.
    const QVector3D q((m.x() + s.x()) / 2, 7, m.z() + 9);

    Outcome res{-0.32, -2.6, -1.2, QStringLiteral("aberto"), QString()};
    bool mouthOpen = false;
    const int n = int(r.lixos.size());
    for (int i = r.comidos; i < n; ++i) {
        const double g = (r.tempo - (1.1 * i + 0.85)) / 0.8;
        if (g < 0)
            break; // later items leave later still
        if (g >= 1) {
            // Counting the item as eaten keeps the next step from repeating its bite, kicks and
            // crumbs. Chewing lasts 0.5 s, or 1.1 s after the last item.
            r.comidos = i + 1;
            r.mordidaAte = r.tempo + (i == n - 1 ? 1.1 : 0.5);
            m_achata.v -= 4;
            m_pulo.v -= 10;
            farelos(m, agora);
            continue;
        }
        const float gf = float(g);
        const QVector3D p = (1 - gf) * (1 - gf) * s + 2 * gf * (1 - gf) * q + gf * gf * m;
        // The item grows to full size in the first sixth of the flight and shrinks to 0.28 over
        // the last fifth, as it enters the mouth.
        const double shrink = g > 0.8 ? 1 - 3.6 * (g - 0.8) : 1;
        m_pose.voo = Flight{r.lixos[size_t(i)], p, QVector3D(7 * gf, 5 * gf, 3 * gf), std::min(6 * g, 1.0) * shrink};
        res.olhoX = p.x() / 26 * 2.6;
        res.olhoY = std::clamp(double(p.y() - m.y()) / 12, -1.6, 1.6);
        // The head turns from the can to the front and is straight two thirds of the way through
        // the flight.
        const double f = 1 - 1.5 * g;
        res.yaw = f >= 0 ? -0.32 * f : 0;
        if (g > 0.3)
            mouthOpen = true;
    }

    if (r.tempo < 0.8)
        return Outcome{-0.32, -2.6, -1.2, QStringLiteral("surpreso"), QStringLiteral("o")};
    if (mouthOpen) {
        res.mouth = QStringLiteral("aberta");
        return res;
    }
    if (r.tempo < r.mordidaAte) {
        const bool halfOpen = int(std::floor(11 * r.tempo)) % 2 == 0;
        return Outcome{0, 0, -0.3, QStringLiteral("feliz"),
                       halfOpen ? QStringLiteral("meia") : QStringLiteral("fechando")};
    }
    if (r.tempo > lastArrival && m_humor != Humor::Comendo) {
        // Chewing returns earlier for 1.1 s after the last landing, so the swallow comes after it.
        // The flag makes its jump happen once per meal.
        if (!r.engoliu) {
            r.engoliu = true;
            m_pulo.v += 30;
            m_achata.v += 3.6;
            m_felizAte = agora + 2.6;
        }
        if (r.tempo >= lastArrival + 3.1) {
            // r refers into m_refeicao and must not be used after this.
            m_refeicao.reset();
            return std::nullopt;
        }
        const QString eye = r.tempo > lastArrival + 1.5 ? QStringLiteral("feliz") : QStringLiteral("apaixonado");
        return Outcome{0, 0, 0, eye, QString()};
    }
    return res;
}

// The mood follows the number of pokes in the last 3 s, this one included: up to four please, five
// to eight sadden, nine or more anger. Pokes during sadness do not restart it until the count
// reaches nine.
void MascotBrain::cutucar(double agora)
{
    m_pulo.v += 34;
    m_achata.v -= 3.2;
    std::erase_if(m_toques, [agora](double t) { return agora - t >= 3; });
    m_toques.push_back(agora);
    const size_t n = m_toques.size();
    if (n >= 9) {
        m_bravoAte = agora + 3;
        m_tristeAte = 0;
    } else if (n < 5) {
        m_felizAte = agora + 1.4;
    } else if (!(agora < m_tristeAte)) {
        ficarTriste(agora);
    }
}

void MascotBrain::ficarTriste(double agora)
{
    if (m_refeicao)
        return;
    m_tristeAte = agora + 4.2;
    m_bravoAte = 0;
    m_achata.v -= 1.6;
    for (int i = 0; i < 2; ++i) {
        Crying &c = m_crying[size_t(i)];
        // Taken before the start time is overwritten, since tear() reads it: a new cry continues
        // from where the old tear was instead of jumping.
        c.before = tear(i, agora);
        c.inicio = agora;
    }
}

void MascotBrain::comecarRefeicao(double agora)
{
    // The eating mood may be passed on every update, so a running meal must not start over.
    if (m_refeicao)
        return;
    m_tristeAte = 0;
    m_bravoAte = 0;
    m_dormindo = false;
    // Restarts the sleep countdown, so the mascot does not doze off as soon as the meal is over.
    m_ultimoMovimento = agora;
    Refeicao r;
    r.inicio = agora;
    r.lixos = {Litter::Paper, Litter::Can, Litter::Bag};
    m_refeicao = r;
}

MascotBrain::Tear MascotBrain::tear(int i, double agora) const
{
    // Wait, then three cycles: back to the eye, fade in, run down the face
    // while fading out, rest. Ease-in over the whole sequence.
    const Crying &c = m_crying[size_t(i)];
    if (!c.inicio)
        return c.before;
    const double delay = 0.35 + 0.55 * i;
    const double total = delay + 3 * kTearCycle;
    const double e = agora - *c.inicio;
    if (e >= total)
        return {-1.5 - 9.5, 0};
    // The easing bends the time of the whole sequence, so the first cycles play slower than the
    // last. The left tear's sequence takes 4.31 s and the other's 4.86 s.
    const double tau = total * TimingCurve::easeIn().valueForProgress(std::max(e, 0.0) / total);
    if (tau < delay)
        return c.before;
    const double cycling = tau - delay;
    const int k = std::min(int(cycling / kTearCycle), 2);
    const double lc = cycling - k * kTearCycle;
    Tear l;
    // Halfway down, at lc 0.67, z is -6.25 and the tear is still opaque; it fades only from 0.79
    // on.
    l.z = lc < 0.37 ? -1.5 : lc < 0.97 ? -1.5 - 9.5 * (lc - 0.37) / 0.6 : -11;
    // The first cycle fades in from the opacity the held tear had; later ones start from nothing.
    const double from = k == 0 ? c.before.opacity : 0;
    l.opacity = lc < 0.12 ? from + (1 - from) * lc / 0.12
                  : lc < 0.79 ? 1
                  : lc < 0.97 ? 1 - (lc - 0.79) / 0.18
                              : 0;
    return l;
}

void MascotBrain::farelos(QVector3D p, double agora)
{
    // The burst keeps its own copy of the mouth point, so crumbs do not follow the head after the
    // bite.
    CrumbBurst f{agora, p, {}};
    for (auto &uv : f.uv) {
        const double u = -7 + 14 * m_draw();
        const double v = 1 + 4 * m_draw();
        uv = {u, v};
    }
    m_crumbBursts.push_back(f);
}

void MascotBrain::applyCrumbs(double agora)
{
    // Out and up quickly, then down; fading from 0.34 s; gone at 0.56 s.
    std::erase_if(m_crumbBursts, [agora](const CrumbBurst &f) { return agora - f.inicio >= 0.56; });
    m_pose.farelos.clear();
    for (const CrumbBurst &f : m_crumbBursts) {
        const double e = agora - f.inicio;
        const double out = TimingCurve::easeOut().valueForProgress(std::clamp(e / 0.14, 0.0, 1.0));
        const double fall = TimingCurve::easeIn().valueForProgress(std::clamp((e - 0.14) / 0.42, 0.0, 1.0));
        const double opacity = 1 - std::clamp((e - 0.34) / 0.22, 0.0, 1.0);
        for (int i = 0; i < 7; ++i) {
            const auto [u, v] = f.uv[size_t(i)];
            const QVector3D d1(float(0.6 * u), float(v), 3);
            const QVector3D d2(float(0.4 * u), -14, 1);
            // Once both curves reach 1, a crumb with u 5 and v 3 has moved by (5, -11, 4).
            m_pose.farelos.push_back({f.ponto + float(out) * d1 + float(fall) * d2, opacity, i % 4});
        }
    }
}
