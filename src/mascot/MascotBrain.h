#pragma once

#include "Humor.h"
#include "Mola.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector3D>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// Everything the mascot does, apart from drawing it: the springs, gaze,
// breathing, blinks, sleep, hover, pokes, anger, sadness with tears, the
// busy look and the meal. Each frame reads the time, the pointer and the
// view's place on screen and leaves a Pose the 3D scene only binds to.
// Times are seconds on one monotonic clock; nothing here reads a clock.
class MascotBrain
{
public:
    using Humor = Mascot::Humor;
    enum class Litter { Paper, Can, Bag };

    // Where the trash can rests in the scene, left of the character.
    static constexpr QVector3D baseLixeira{-18.0f, -15.5f, 4.0f};

    struct Input {
        double agora = 0;
        QPointF pointer;             // on screen, y down
        std::optional<QRectF> vista; // the view on screen; none without a window
        bool active = true;          // the application is in front
    };

    struct Tear {
        double z = -1.5; // model space; x is ±5.5 and y −9.8
        double opacity = 0;
        bool operator==(const Tear &) const = default;
    };

    struct Crumb {
        QVector3D position;
        double opacity = 1;
        int color = 0; // 0..3
    };

    // The junk item on its way from the can to the mouth.
    struct Flight {
        Litter kind = Litter::Paper;
        QVector3D position;
        QVector3D rotation; // radians
        double escala = 1;
    };

    struct Pose {
        QVector3D rootPosition;
        QVector3D rootRotation; // radians: pitch, yaw, roll
        QVector3D rootScale{1, 1, 1};
        QString eye = QStringLiteral("aberto");
        QString mouth; // empty: no mouth
        double olhoX = 0;
        double olhoY = 0;
        double giro = 0; // radians, the spinning rings
        double brilho = 0.9;
        double shadowScale = 1;
        double shadowX = 0;
        double shadowOpacity = 1;
        std::array<Tear, 2> lagrimas;
        bool lixeira = false;
        double canY = 0;
        double tampa = 0; // radians the lid's hinge turns
        std::optional<Flight> voo;
        std::vector<Crumb> farelos;
    };

    struct Refeicao {
        double inicio = 0;
        std::vector<Litter> lixos;
        int comidos = 0;
        double tempo = 0;
        double mordidaAte = 0;
        Mola subida{-24, 0, 150, 13};
        Mola abertura{0, 0, 90, 11};
        bool engoliu = false;
        double lastArrival() const { return 1.1 * double(lixos.size() - 1) + 0.85 + 0.8; }
    };

    // `draw` draws uniformly from [0, 1); `parado` is the wish to reduce
    // motion, read once by the caller.
    MascotBrain(double agora, bool parado, std::function<double()> draw);

    // What the view's owner passes on every update: the mood, a meal when
    // eating, the busy look extended while working.
    void setHumor(Humor humor, double agora);
    Humor humor() const { return m_humor; }

    // One frame: the time since the last one passes in short steps (see
    // FrameSteps), so every motion keeps its timing at any frame rate.
    void quadro(const Input &e);
    void cutucar(double agora);
    void ficarTriste(double agora);
    void comecarRefeicao(double agora);

    const Pose &pose() const { return m_pose; }
    const std::optional<Refeicao> &refeicao() const { return m_refeicao; }
    bool dormindo() const { return m_dormindo; }
    bool parado() const { return m_parado; }
    double tristeAte() const { return m_tristeAte; }
    double bravoAte() const { return m_bravoAte; }
    double felizAte() const { return m_felizAte; }
    double proximaPiscada() const { return m_proximaPiscada; }
    const Mola &yaw() const { return m_yaw; }
    const Mola &pulo() const { return m_pulo; }
    const Mola &olhoX() const { return m_olhoX; }

    // Where junk enters: in front of the mouth, through the body's pose.
    QVector3D mouthPoint() const;

private:
    struct Outcome {
        double yaw;
        double olhoX;
        double olhoY;
        QString eye;
        QString mouth;
    };
    struct CrumbBurst {
        double inicio;
        QVector3D ponto;
        std::array<std::pair<double, double>, 7> uv;
    };
    struct Crying {
        std::optional<double> inicio;
        Tear before; // where the tear was when its sequence (re)started
    };

    void passo(const Input &e, double dt);
    std::optional<Outcome> passoRefeicao(double agora, double dt);
    void farelos(QVector3D p, double agora);
    Tear tear(int i, double agora) const;
    void applyCrumbs(double agora);

    std::function<double()> m_draw;
    Humor m_humor = Humor::Normal;
    bool m_parado;

    Mola m_yaw{0, 0, 46, 10};
    Mola m_pitch{0, 0, 46, 10};
    Mola m_rolo{0, 0, 30, 8};
    Mola m_olhoX{0, 0, 240, 26};
    Mola m_olhoY{0, 0, 240, 26};
    Mola m_balanco{0, 0, 70, 11};
    Mola m_pulo{0, 0, 120, 9};
    Mola m_achata{0, 0, 170, 12};

    bool m_firstFrame = true;
    double m_ultimoQuadro = 0;
    double m_inicio;
    QPointF m_ultimoMouse;
    double m_ultimoMovimento;
    bool m_dormindo = false;
    bool m_dentro = false;
    double m_felizAte = 0;
    double m_proximaPiscada;
    double m_piscaAte = 0;
    double m_carregandoAte = 0;
    double m_tristeAte = 0;
    double m_bravoAte = 0;
    std::vector<double> m_toques;
    double m_hoverDesde = 0;
    std::optional<Refeicao> m_refeicao;
    std::array<Crying, 2> m_crying;
    std::vector<CrumbBurst> m_crumbBursts;

    Pose m_pose;
};
