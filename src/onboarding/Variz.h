#pragma once

#include "EstadoOnboarding.h"
#include "Labirinto.h"
#include "Lixo3D.h"
#include "Pano.h"

#include <QPointF>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

#include <functional>
#include <optional>
#include <vector>

class QTextStream;

// The onboarding scene's timeline and per-frame logic, without a renderer:
// the tear, the junk-eating phase, the maze phase and the permission phase,
// the mascot's pose and faces, and the posts to the shared state. The frame
// loop runs on the GUI thread, so the requests the controller writes (keys,
// play, permission, the closing flight) and `estado.liberado` are read on
// the thread that writes them; state changes still go out as queued calls,
// one per group, so the overlay sees them a frame later in order.
//
// Scene units are screen points at depth 0, origin at the screen centre, y
// up; t is seconds since the last start.
class Variz
{
public:
    using Fase = EstadoOnboarding::Fase;

    struct Flight {
        QPointF ponto; // screen points, origin top left, y down
        float altura;
    };
    // An eaten item on its way into the mouth.
    struct FlyingItem {
        enum Kind { junk, crumb, can } kind;
        int junkIndex = -1;
        Labirinto::C cel;
        float desde;
        QVector3D de;
        float esc;
        QVector3D position;
        float escala;
        float giro = 0; // about the viewing axis, radians
    };
    struct Junk {
        Lixo3D::Comida comida;
        bool onGround = true; // still lying under the junk node
    };
    struct Environment {
        // The pointer in screen points, origin top left, y down.
        std::function<QPointF()> cursor;
        // Hides (false) or shows (true) the pointer; called from posted calls.
        std::function<void(bool)> showPointer;
        // Where the frame-rate lines go when set.
        QTextStream *fps = nullptr;
        bool piloto = false;
        unsigned seed = 1;
    };

    static constexpr float MORDE = 1.6f;
    static constexpr float PUXA = 4.8f;
    static constexpr float SOLTA = 5.4f;
    static constexpr float ZLIXO = -62;
    static constexpr float ZBOCA = -14;
    static inline const QVector3D BOCA{0, -7.1f, 11};

    Variz(float W, float H, EstadoOnboarding *estado, Environment env);

    // The mascot model's size (its larger extent across its height and
    // depth); 26 when there is no model.
    void setModelSize(float b);

    void comecar(double agora);
    void comecarNaPermissao(double agora);
    // One frame at media time T: the time since the last one passes in
    // short steps (see FrameSteps), so the motions keep their timing at any
    // frame rate.
    void quadro(double T);

    QVector3D caminho(float t) const;
    QRectF areaDoLab() const;
    static QQuaternion orientation(QVector3D euler);

    // Requests, acted on by the next frame.
    bool pedidoPermissao = false;
    bool pedidoJogar = false;
    Labirinto::C querDir;
    std::optional<Flight> voo;
    // Ending: the main window's first frames come first, so the fading
    // cloth takes at most a frame's worth of steps and catches up nothing.
    bool handingBack = false;

    const float W, H, D;
    Pano pano;
    Labirinto lab;
    Fase fase = Fase::rasgando;
    std::vector<Junk> comidas;
    std::vector<FlyingItem> voando;
    bool mazeVisible = false;
    // Junk and maze fade out from this t on the way to the permission step.
    float fadingSince = -1;

    // The mascot's node and faces.
    QVector3D critterPosition;
    QVector3D critterEuler;
    QQuaternion critterRotation;
    QVector3D critterScale{1, 1, 1};
    float escala = 1;
    QString olhoAtual;
    QString bocaAtual = QStringLiteral("x"); // "" is none; "x" matches no mouth
    bool clothVisible = true;
    float clothOpacity = 1;

    float t = 0;
    float mordidaEm = -9;
    float fimEm = -1;
    int comidosN = 0;
    float liberadoEm = -1;
    float fatorLab = 1;
    float fome = 0;
    int labComidos = 0;
    float reiniciarLabEm = -1;
    QVector3D bocaJogo;
    QVector3D rotJogo;
    std::vector<QString> dicas;
    // Cloth steps taken in the last frame.
    int clothSteps = 0;

private:
    void passo(double T, float dt);
    std::pair<QVector3D, QVector3D> passoJogo(float t, float dt);
    void passoJogoVoando(float t, float dt);
    std::pair<QVector3D, QVector3D> passoLab(float t, float dt);
    std::pair<QVector3D, QVector3D> passoPermissao(float t, float dt);
    void bite(Junk &item, float t);
    void dica(const QString &texto, bool umaVez);
    void olhar(const QString &name) { olhoAtual = name; }
    void mostrarBoca(const QString &name) { bocaAtual = name; }
    void post(std::function<void()> f);
    void poseAtStart();
    // The mascot turned by r, squashed by q, its mouth at p.
    void place(QVector3D p, QVector3D r, float q);
    QVector3D mazeCellPosition(Labirinto::C cel, float depthCells) const;

    EstadoOnboarding *m_estado;
    Environment m_env;
    double m_inicio = -1;
    double m_ultimo = 0;
    float m_acumulado = 0;
    int m_quadros = 0;
    double m_marca = 0;
};
