/*
 * Runs an animated show from the frame clock: a mascot tears the cloth, eats scattered items, goes
 * through a maze and then waits for a permission. comecar sets the start time, without which
 * quadro does nothing. quadro splits a frame into steps, and passo settles the phase, takes a
 * mouth position and rotation from that phase's method, then picks the face, the size, the pose
 * and the cloth's progress. The phase methods share bocaJogo and rotJogo, so a new phase glides on
 * from the last pose. While the show runs, changes to the state object go out as queued calls.
 */
#include "Variz.h"

#include "FrameSteps.h"

#include <QMetaObject>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The frame rate the per-frame turns and trembles were made for; they
// scale with the step so that they keep their speed at any rate.
constexpr float kTunedRate = 120;

// Smoothstep: flat at both ends, so motions start and stop gently. It expects s in 0 to 1, hence
// the clamp01 at its callers.
float smooth(float s)
{
    return s * s * (3 - 2 * s);
}

// Callers pass k = 1 - exp(-rate * dt), which makes the approach independent of the step: towards
// a still target, two half steps cover the same distance as one whole step.
QVector3D toward(QVector3D from, QVector3D to, float k)
{
    return from + (to - from) * k;
}

const char *faseName(EstadoOnboarding::Fase f)
{
    switch (f) {
    case EstadoOnboarding::Fase::rasgando: return "rasgando";
    case EstadoOnboarding::Fase::jogando: return "jogando";
    case EstadoOnboarding::Fase::labirinto: return "labirinto";
    case EstadoOnboarding::Fase::permissao: return "permissao";
    }
    return "";
}

} // namespace

// Members are built in the order the class declares them, so D has to be declared before pano,
// which takes it, and lab before m_env, because env is moved from there. estado must not be null,
// as the body uses it at once.
Variz::Variz(float w, float h, EstadoOnboarding *estado, Environment env)
    : W(w),
      H(h),
      D(h * 0.5f / 0.26794916f),
      pano(w, h, D),
      lab(w, h, -40, env.seed),
      m_estado(estado),
      m_env(std::move(env))
{
    setModelSize(26);
    m_estado->setAreaLab(areaDoLab());
}

void Variz::setModelSize(float b)
{
    // Makes a model of size b come out at 12% of the height: with H = 990 and b = 26 the scale is
    // 118.8 / 26 = 4.57. The lower bound of 1 keeps a zero size from dividing by zero.
    escala = H * 0.12f / std::max(b, 1.0f);
    poseAtStart();
}

void Variz::poseAtStart()
{
    // Until the first frame the mascot waits where the show starts, beyond
    // the left edge, eyes open and no mouth.
    place(caminho(0), {0, 0.3f, 0}, 0);
    olhar(QStringLiteral("aberto"));
    mostrarBoca(QString());
}

// p is where the point BOCA of the model must land, not the model's origin. The origin is moved
// back by the turned and scaled offset, so turns and changes of size pivot on that point. q
// squashes: a positive value widens the model and flattens it by the same share.
void Variz::place(QVector3D p, QVector3D r, float q)
{
    critterEuler = r;
    critterRotation = orientation(r);
    const float L = fatorLab * escala;
    critterScale = {(1 + q) * L, (1 - q) * L, L};
    critterPosition = p - critterRotation.rotatedVector(BOCA) * L;
}

QQuaternion Variz::orientation(QVector3D e)
{
    // Roll first, then yaw, then pitch, about the parent's axes.
    return QQuaternion::fromAxisAndAngle(1, 0, 0, qRadiansToDegrees(e.x()))
         * QQuaternion::fromAxisAndAngle(0, 1, 0, qRadiansToDegrees(e.y()))
         * QQuaternion::fromAxisAndAngle(0, 0, 1, qRadiansToDegrees(e.z()));
}

QVector3D Variz::caminho(float tt) const
{
    // The approach comes in from 220 points beyond the left edge and ends 20 points beyond it,
    // where the pull below takes over in x and z.
    if (tt < MORDE) {
        const float s = smooth(clamp01(tt / MORDE));
        return {-W / 2 - 220 + 200 * s, pano.curve(-W / 2) + 160 * (1 - s), 40 + 200 * (1 - s)};
    }
    const float s = clamp01((tt - MORDE) / (PUXA - MORDE));
    // The pull starts from rest and gathers speed: the factor is 0.25 * 1.6 = 0.4 at half time and
    // 1 at the end, which is x = W / 2 + 100. This x also drives the cut, so it has to end beyond
    // the right edge of the cloth.
    const float x = -W / 2 - 20 + s * s * (2.2f - 1.2f * s) * (W + 120);
    return {x, pano.curve(x), 40 + 6 * std::sin(23 * s)};
}

QRectF Variz::areaDoLab() const
{
    const float c = lab.cel;
    // Perspective scale of a plane 0.3 cells in front of lab.z, seen from distance D. The result
    // is in screen coordinates with y down from the top left corner, and half a cell is added
    // around origem to reach the outer corner.
    const float a = D / (D - lab.z - 0.3f * c);
    return QRectF(W / 2 + (lab.origem[0] - c / 2) * a, H / 2 - (lab.origem[1] + c / 2) * a, 21 * c * a, 11 * c * a);
}

// f runs later, in the event loop of the thread m_estado lives in, and in the order posted.
// Callers therefore capture copies of what they need, never this object, whose fields may have
// moved on by then.
void Variz::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(m_estado, std::move(f), Qt::QueuedConnection);
}

void Variz::comecar(double agora)
{
    pano.recomecar();
    // quadro takes a start of 0 or less as not started, so agora has to be positive.
    m_inicio = agora;
    m_ultimo = agora;
    m_acumulado = 0;
    clothVisible = true;
    clothOpacity = 1;
    voando.clear();
    comidas.clear();
    for (const Lixo3D::Comida &c : Lixo3D::espalhar(W, H, ZLIXO))
        comidas.push_back({c, true});
    fase = Fase::rasgando;
    // -1 marks an event that has not happened yet. mordidaEm gets -9 instead because it is
    // subtracted from t without a test: the last bite then seems 9 s old and sets off no chewing.
    liberadoEm = -1;
    fimEm = -1;
    comidosN = 0;
    mordidaEm = -9;
    fatorLab = 1;
    fadingSince = -1;
    mazeVisible = false;
    lab.piloto = true;
    reiniciarLabEm = -1;
    poseAtStart();
    const int total = int(comidas.size());
    EstadoOnboarding *e = m_estado;
    post([e, total] {
        e->setFase(Fase::rasgando);
        e->setModo(EstadoOnboarding::Modo::sozinho);
        e->setDica(QString());
        e->setGb(0);
        e->setUltimo(QString());
        e->setMordidas(0);
        e->total = total;
    });
}

void Variz::comecarNaPermissao(double agora)
{
    // This has to come first, since it brings back the cloth and the items that are taken away
    // below. Its queued state changes also run before those of the permission phase, so the latter
    // win.
    comecar(agora);
    clothVisible = false;
    for (Junk &j : comidas)
        j.onGround = false;
    // Starts below the bottom edge, from where passoPermissao eases the mascot up into view.
    bocaJogo = {0, -0.7f * H, 140};
    rotJogo = {};
    place(bocaJogo, rotJogo, 0);
    pedidoPermissao = true;
}

void Variz::dica(const QString &texto, bool umaVez)
{
    // A text counts as shown since dicas was last cleared, whichever way it was asked for, so a
    // hint given with umaVez false also blocks a later one-time request for the same text.
    if (umaVez && std::find(dicas.begin(), dicas.end(), texto) != dicas.end())
        return;
    dicas.push_back(texto);
    EstadoOnboarding *e = m_estado;
    post([e, texto] { e->setDica(texto); });
}

void Variz::quadro(double T)
{
    if (m_inicio <= 0)
        return;
    if (m_env.fps) {
        ++m_quadros;
        // Prints the frames counted since the last mark, without dividing by the time, which is
        // one second or slightly more.
        if (T - m_marca >= 1) {
            *m_env.fps << "fps " << m_quadros << " fase " << faseName(fase) << "\n";
            m_env.fps->flush();
            m_quadros = 0;
            m_marca = T;
        }
    }

    // Each step sees the time it stands for; the last one is the frame's.
    const FrameSteps steps = FrameSteps::split(T - m_ultimo);
    m_ultimo = T;
    // Counted per frame and not per step, because the limit in passo is for the frame as a whole.
    clothSteps = 0;
    for (int i = 1; i <= steps.count; ++i)
        passo(steps.at(i, T), float(steps.step));
}

void Variz::passo(double T, float dt)
{
    // Subtracted as doubles before narrowing, so a large clock value costs no precision. Event
    // times such as mordidaEm are on this scale too.
    t = float(T - m_inicio);

    const QVector3D currentPath = caminho(t);
    QVector3D p = currentPath;
    const bool pulling = t > MORDE && t < PUXA;

    EstadoOnboarding *e = m_estado;
    if (t >= 6.1f && fase == Fase::rasgando) {
        fase = Fase::jogando;
        // Undoes place() to find where the mouth is now, so play starts without a jump. escala
        // alone is enough because fatorLab is still 1: nothing has been eaten while the cloth is
        // tearing.
        bocaJogo = critterPosition + critterRotation.rotatedVector(BOCA) * escala;
        rotJogo = critterEuler;
        auto showPointer = m_env.showPointer;
        post([e, showPointer] {
            e->setFase(Fase::jogando);
            if (showPointer)
                showPointer(false);
        });
    }

    // Handled after the timed change above, so a request arriving in the same step wins. Clearing
    // the flag makes the change happen once.
    if (pedidoPermissao) {
        pedidoPermissao = false;
        fase = Fase::permissao;
        fadingSince = t;
        auto showPointer = m_env.showPointer;
        post([e, showPointer] {
            if (showPointer)
                showPointer(true);
            e->setFase(Fase::permissao);
            e->setDica(QString());
        });
    }
    if (fadingSince >= 0 && t - fadingSince >= 0.4f) {
        mazeVisible = false;
        for (Junk &j : comidas)
            j.onGround = false;
        // Items caught mid-flight would hang in the air: no step moves them
        // in this phase. They fade with the rest.
        voando.clear();
    }

    QVector3D r;
    switch (fase) {
    case Fase::labirinto:
        std::tie(p, r) = passoLab(t, dt);
        // Crumbs, and the last item from the previous phase, are still on their way to the mouth
        // here. passoJogo makes this call itself.
        passoJogoVoando(t, dt);
        break;
    case Fase::permissao:
        std::tie(p, r) = passoPermissao(t, dt);
        break;
    case Fase::jogando:
        std::tie(p, r) = passoJogo(t, dt);
        break;
    case Fase::rasgando:
        if (t < 5) {
            r = pulling ? QVector3D(0.05f * std::sin(20 * t), 0.55f, -0.12f) : QVector3D(0, 0.3f, 0);
        } else {
            const float s = smooth(clamp01((t - PUXA - 0.2f) / 1.2f));
            // Back in from beyond the right edge, where the pull ended: x goes from W / 2 + 200 to
            // 0.26 * W.
            p = {W / 2 + 200 - s * (0.24f * W + 200), 10 * std::sin(1.5f * t) + 0.05f * H, 140};
            r = {0, -0.35f * s, 0.03f * std::sin(0.9f * t)};
        }
        break;
    }

    // Taken after the phase methods so that a bite in this very step counts as 0 s old. The last
    // bite can also have moved fase on to the maze, which is why the switches below read it again.
    const float d = t - mordidaEm;
    switch (fase) {
    case Fase::permissao:
        if (liberadoEm > 0)
            mostrarBoca(t - liberadoEm < 1.6f && std::sin(22 * t) > 0 ? "escancarada" : "aberta");
        else
            mostrarBoca("meia");
        break;
    case Fase::labirinto:
        // The order sets the priority: being stuck hides chewing, and chewing hides the vacuum's
        // open mouth.
        if (t < lab.travadoAte)
            mostrarBoca("o");
        else if (d < 0.25f)
            mostrarBoca(std::sin(40 * d) > 0.3f ? "meia" : "fechando");
        else if (t < lab.aspiradorAte)
            mostrarBoca("escancarada");
        else
            mostrarBoca(std::sin(18 * t) > 0 ? "aberta" : "meia");
        break;
    case Fase::jogando:
        if (d < 0.4f)
            mostrarBoca(std::sin(40 * d) > 0.3f ? "meia" : "fechando");
        else
            mostrarBoca(fome > 0.55f ? "escancarada" : fome > 0.15f ? "aberta" : "meia");
        break;
    case Fase::rasgando:
        if (t < MORDE - 0.45f) {
            mostrarBoca(QString());
        } else if (t < MORDE) {
            mostrarBoca("escancarada");
        } else if (t < PUXA) {
            const float s = std::sin(26 * t);
            mostrarBoca(s > 0.2f ? "aberta" : s > -0.4f ? "meia" : "fechando");
        } else {
            mostrarBoca("meia");
        }
        break;
    }

    switch (fase) {
    case Fase::permissao:
        // The sine is above 0.985 for about 0.2 s in every 3.7 s, which makes a short, regular
        // blink.
        olhar(liberadoEm > 0 ? "feliz" : std::sin(1.7f * t) > 0.985f ? "piscada" : "aberto");
        break;
    case Fase::labirinto:
        olhar(t < lab.travadoAte ? "piscada" : lab.acabou || t - mordidaEm < 0.2f ? "feliz" : "aberto");
        break;
    case Fase::jogando:
        olhar(t - mordidaEm < 0.3f ? "feliz" : std::sin(2.1f * t) > 0.985f ? "piscada" : "aberto");
        break;
    case Fase::rasgando:
        if (t < 0.8f)
            olhar("aberto");
        else if (t < PUXA)
            olhar(std::sin(26 * t) > 0.6f ? "piscada" : "aberto");
        else
            olhar("feliz");
        break;
    }

    // Target size in units of 0.12 * H, the height that escala gives. The maze asks for 1.25
    // cells, a flight for voo->altura, and play grows the mascot by up to 22% as the items are
    // eaten.
    float f;
    if (fase == Fase::labirinto)
        f = lab.cel * 1.25f / (0.12f * H);
    else if (fase == Fase::permissao)
        f = voo ? voo->altura / (0.12f * H) : 1.25f;
    else
        f = 1 + 0.22f * float(comidosN) / float(std::max<size_t>(1, comidas.size()));
    const float k = voo ? 7.0f : 5.0f;
    fatorLab += (f - fatorLab) * (1 - std::exp(-k * dt));

    // A wobble that dies away after each bite: at d = 0.05 it is about 0.155, so 1.155 wide and
    // 0.845 high. By 0.5 s it is under 0.01, too little for the cut-off to show.
    place(p, r, d < 0.5f ? 0.22f * std::sin(32 * d) * std::exp(-7 * d) : 0.0f);

    if (clothVisible) {
        m_acumulado += dt;
        // Uses the path and not p, which other phases replace. Before the bite the front is so far
        // left that nothing is cut or freed.
        const float corte = t > MORDE ? currentPath.x() : -1e9f;
        std::optional<float> soltaTudo;
        if (t > SOLTA)
            soltaTudo = t - SOLTA;
        // The cloth keeps its fixed step and catches up with the time each
        // step of the frame stands for.
        constexpr float step = 1.0f / 120;
        constexpr int handingBackSteps = 2;
        while (m_acumulado >= step) {
            // While handing back, a frame gets at most two cloth steps and the backlog is dropped,
            // so the cloth slows down instead of making the frame longer.
            if (handingBack && clothSteps >= handingBackSteps) {
                m_acumulado = 0;
                break;
            }
            pano.passo(step, corte, soltaTudo);
            m_acumulado -= step;
            ++clothSteps;
        }
        // Fades from 0.25 s to 0.85 s after the release. Once hidden, the cloth is no longer
        // simulated until comecar shows it again.
        const float a = clamp01((t - SOLTA - 0.25f) / 0.6f);
        clothOpacity = 1 - a;
        if (a >= 1)
            clothVisible = false;
    }
}

std::pair<QVector3D, QVector3D> Variz::passoJogo(float tt, float dt)
{
    const QPointF c = m_env.cursor ? m_env.cursor() : QPointF(W / 2, H / 2);
    // Shrinks the offset from the centre to cancel the perspective at depth ZBOCA, so that the
    // mouth appears right under the cursor.
    const float s = (D - ZBOCA) / D;
    QVector3D target(float(c.x() - W / 2) * s, float(H / 2 - c.y()) * s, ZBOCA);
    // Without a player the mouth heads for the nearest item still on the ground. When none is left
    // the target stays the cursor's.
    if (m_env.piloto) {
        const Junk *nearest = nullptr;
        float best = 0;
        for (const Junk &j : comidas) {
            if (j.comida.comida || !j.onGround)
                continue;
            const QVector3D q(j.comida.position[0], j.comida.position[1], j.comida.position[2]);
            const float dist = (q - bocaJogo).length();
            if (!nearest || dist < best) {
                nearest = &j;
                best = dist;
            }
        }
        if (nearest)
            target = {nearest->comida.position[0], nearest->comida.position[1], ZBOCA};
    }

    const QVector3D before = bocaJogo;
    bocaJogo = toward(bocaJogo, target, 1 - std::exp(-9 * dt));
    const float dx = bocaJogo.x() - before.x(), dy = bocaJogo.y() - before.y();
    const float v = std::max(dt, 0.001f);
    // Leans into the movement by its speed in points per second: 650 to the right gives a yaw of
    // 0.5 and a roll of -0.1625. The lower bound on v avoids dividing by a zero step.
    const QVector3D giro(std::clamp(-dy / v / 1600, -0.5f, 0.5f), std::clamp(dx / v / 1300, -0.7f, 0.7f),
                         std::clamp(dx / v / -4000, -0.25f, 0.25f));
    rotJogo = toward(rotJogo, giro, 1 - std::exp(-10 * dt));

    fome = 0;
    if (fase == Fase::jogando) {
        const float P = D / (D - bocaJogo.z());
        // Mouth and items are compared after projection, so an item is eaten when it looks touched
        // on screen, even though the depths differ.
        const QPointF mouth(bocaJogo.x() * P, bocaJogo.y() * P);
        for (size_t i = 0; i < comidas.size(); ++i) {
            Junk &j = comidas[i];
            if (j.comida.comida || !j.onGround)
                continue;
            auto &q = j.comida.position;
            const float proj = D / (D - q[2]);
            const float dist = float(std::hypot(q[0] * proj - mouth.x(), q[1] * proj - mouth.y()));
            const float limit = proj * j.comida.raio + 26;
            if (dist < limit) {
                // Safe to go on after the last bite changes fase: bite does not resize comidas,
                // and the items left in the loop are all marked eaten.
                bite(j, tt);
                continue;
            }
            // Falls from 1 at the limit to 0 at 3.2 times the limit, while b reaches 0 at 2.6
            // times. With limit 50 and dist 105, that is 0.5 here and 0.3125 for b. fome ends as
            // the largest value and sets how wide the mouth opens.
            fome = std::max(fome, clamp01((dist - limit) / (-2.2f * limit) + 1));
            const float b = clamp01((dist - limit) / (-1.6f * limit) + 1);
            j.comida.angles[2] += 0.05f * kTunedRate * dt * std::sin(46 * tt + float(i)) * b;
            q[2] = ZLIXO + 10 * b;
        }
    }
    passoJogoVoando(tt, dt);
    return {bocaJogo, rotJogo};
}

// The item must be uneaten and on the ground, as passoJogo checks, or it would be counted twice.
// The flying copy keeps its starting place and scale, so the original is not needed for the
// animation.
void Variz::bite(Junk &item, float tt)
{
    item.comida.comida = true;
    item.onGround = false;
    const auto &q = item.comida.position;
    const QVector3D de(q[0], q[1], q[2]);
    voando.push_back({FlyingItem::junk, item.comida.row, {}, tt, de, item.comida.escala, de, item.comida.escala,
                      item.comida.angles[2]});
    mordidaEm = tt;
    ++comidosN;

    const Lixo3D::Item &row = Lixo3D::table()[size_t(item.comida.row)];
    const int n = comidosN, total = int(comidas.size());
    EstadoOnboarding *e = m_estado;
    post([e, row, n, total] {
        e->setGb(e->gb() + row.gb);
        e->setMordidas(n);
        if (n == total)
            e->setUltimo(QStringLiteral("acabou a comida"));
        else
            // The decimal comma is the figure's; the item's name keeps its dots.
            e->setUltimo(QString::asprintf("+%.1f GB  ·  ", row.gb).replace(QLatin1Char('.'), QLatin1Char(','))
                         + row.nome);
    });

    if (n == total) {
        fase = Fase::labirinto;
        fimEm = tt;
        lab.piloto = true;
        dicas.clear();
        // The maze first plays by itself, with lab.piloto set, until pedidoJogar hands it to the
        // user. Clearing dicas lets one-time hints appear again.
        lab.montar(tt + 0.5f);
        mazeVisible = true;
        auto showPointer = m_env.showPointer;
        post([e, showPointer] {
            if (showPointer)
                showPointer(true);
            e->setFase(Fase::labirinto);
            e->setModo(EstadoOnboarding::Modo::sozinho);
            e->setDica(QString());
            // Leaves the final total readable for 900 ms before clearing it. With e as its context
            // the timer is dropped if e goes away.
            QTimer::singleShot(900, e, [e] {
                e->setGb(0);
                e->setUltimo(QString());
            });
        });
    }
}

void Variz::passoJogoVoando(float tt, float dt)
{
    for (auto it = voando.begin(); it != voando.end();) {
        const float p = clamp01((tt - it->desde) / 0.2f);
        // Squaring makes the item start slowly and then rush in. Halfway through the 0.2 s it has
        // covered a quarter of the way. It aims at the current mouth, so it still arrives when the
        // mouth moves.
        const float ee = p * p;
        it->position = it->de + (bocaJogo - it->de) * ee;
        it->escala = it->esc * (1 - ee) + 0.001f;
        it->giro += 0.4f * kTunedRate * dt;
        if (p >= 1)
            it = voando.erase(it);
        else
            ++it;
    }
}

QVector3D Variz::mazeCellPosition(Labirinto::C cel, float depthCells) const
{
    const auto xy = lab.centre(float(cel.c), float(cel.r));
    return {xy[0], xy[1], lab.z + lab.cel * depthCells};
}

std::pair<QVector3D, QVector3D> Variz::passoLab(float tt, float dt)
{
    EstadoOnboarding *e = m_estado;
    if (pedidoJogar) {
        pedidoJogar = false;
        lab.piloto = false;
        lab.montar(tt);
        mazeVisible = true;
        labComidos = 0;
        dicas.clear();
        post([e] {
            e->setModo(EstadoOnboarding::Modo::voce);
            e->setGb(0);
            e->setUltimo(QString());
        });
        dica(QStringLiteral("Usa as setas  ←  ↑  →  ↓"), true);
    }
    // Set when the self-played maze is cleared, so the demonstration starts over 1.8 s later.
    if (reiniciarLabEm > 0 && reiniciarLabEm < tt) {
        reiniciarLabEm = -1;
        lab.montar(tt);
        post([e] { e->setGb(0); });
    }
    // Passed on before lab.passo so that the key counts in this step.
    if (!lab.piloto)
        lab.quer = querDir;

    const bool userGame = !lab.piloto;
    for (const Labirinto::Evento &ev : lab.passo(tt, dt)) {
        switch (ev.kind) {
        case Labirinto::Evento::comeu: {
            const QVector3D de = mazeCellPosition(ev.cel, 0.1f);
            voando.push_back({FlyingItem::crumb, -1, ev.cel, tt, de, 1, de, 1, 0});
            mordidaEm = tt;
            ++labComidos;
            const double gb = ev.gb;
            post([e, gb] {
                e->setGb(e->gb() + gb);
                e->setUltimo(QLatin1Char('+') + EstadoOnboarding::decimal(gb) + QStringLiteral(" GB"));
            });
            if (userGame && labComidos == 4) {
                post([e] {
                    // Tested inside the queued call, where the hint now on show can be read, so
                    // that only the arrow-key hint is replaced.
                    if (e->dica().startsWith(QStringLiteral("Usa")))
                        e->setDica(QStringLiteral("Isso! Come tudo."));
                });
            }
            if (userGame && labComidos == 12 && !lab.lixeiras.empty())
                dica(QStringLiteral("Pega a Lixeira: vira aspirador por 3 s"), true);
            break;
        }
        case Labirinto::Evento::lixeira: {
            const QVector3D de = mazeCellPosition(ev.cel, 0.15f);
            voando.push_back({FlyingItem::can, -1, ev.cel, tt, de, 1, de, 1, 0});
            mordidaEm = tt;
            if (userGame)
                dica(QStringLiteral("Aspirador ligado!"), false);
            break;
        }
        case Labirinto::Evento::trombou:
            post([e] {
                // The penalty stops at zero: 0.3 GB becomes 0, not -0.2.
                e->setGb(std::max(0.0, e->gb() - 0.5));
                e->setUltimo(QStringLiteral("travou: \u22120,5 GB"));
            });
            if (userGame)
                dica(QStringLiteral("Pop-up trava ele. Desvia!"), false);
            break;
        case Labirinto::Evento::limpou:
            if (!userGame) {
                reiniciarLabEm = tt + 1.8f;
            } else {
                post([e] { e->setModo(EstadoOnboarding::Modo::venceu); });
                dica(QStringLiteral("Limpou tudo! Agora o lixo de verdade:"), false);
            }
            break;
        }
    }

    const auto P = lab.posJogador();
    if (userGame) {
        for (const Labirinto::Popup &pop : lab.popups) {
            if (std::hypot(float(pop.de.c) - P[0], float(pop.de.r) - P[1]) < 3) {
                dica(QStringLiteral("Cuidado com o pop-up!"), true);
                break;
            }
        }
    }

    const auto xy = lab.centre(P[0], P[1]);
    const QVector3D target(xy[0], xy[1] - 0.12f * lab.cel, lab.z + 0.9f * lab.cel);
    // For the first 1.4 s the mouth glides to the start, about 3% of the way per 1/120 s step.
    // After that it takes about 22%, to keep close to the player's cell.
    const float k = tt - lab.inicio < 1.4f ? 4.0f : 30.0f;
    bocaJogo = toward(bocaJogo, target, 1 - std::exp(-k * dt));

    QVector3D giro(0.35f * float(lab.dir.r), 0.65f * float(lab.dir.c), -0.08f * float(lab.dir.c));
    if (tt < lab.travadoAte)
        giro = {giro.x(), 0, 0.25f * std::sin(40 * tt)};
    rotJogo = toward(rotJogo, giro, 1 - std::exp(-12 * dt));
    return {bocaJogo, rotJogo};
}

std::pair<QVector3D, QVector3D> Variz::passoPermissao(float tt, float dt)
{
    const float k = (D - 140) / D;
    if (!voo) {
        // The test on liberadoEm makes this happen once. Setting mordidaEm too gives the release
        // the same wobble as a bite.
        if (m_estado->liberado() && liberadoEm < 0) {
            liberadoEm = tt;
            mordidaEm = tt;
        }
        float h = 8 * std::sin(1.8f * tt) + 0.21f * H;
        // Hops that start at 0, so there is no jump, and die away: the first is about 34 points
        // high.
        if (liberadoEm > 0)
            h += std::exp(-1.4f * (tt - liberadoEm)) * std::fabs(std::sin(7 * (tt - liberadoEm))) * 46;
        bocaJogo = toward(bocaJogo, {0, k * h, 140}, 1 - std::exp(-3.5f * dt));
        // Tilts the model by the angle at which the eye sees it, so it keeps facing the viewer
        // while above the centre.
        const float angle = std::atan2(bocaJogo.y(), D - 140);
        rotJogo = toward(rotJogo,
                         {0.05f * std::sin(1.3f * tt) + angle, 0.22f * std::sin(0.7f * tt), 0.03f * std::sin(0.9f * tt)},
                         1 - std::exp(-6 * dt));
    } else {
        // With voo set, the mouth flies to a screen point, with the perspective at depth 140
        // cancelled by k, and straightens up on the way.
        const QVector3D target(float(voo->ponto.x() - W / 2) * k, float(H / 2 - voo->ponto.y()) * k, 140);
        bocaJogo = toward(bocaJogo, target, 1 - std::exp(-7 * dt));
        rotJogo = toward(rotJogo, {}, 1 - std::exp(-8 * dt));
    }
    return {bocaJogo, rotJogo};
}
