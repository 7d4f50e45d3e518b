/*
 * Shows the mascot's brain as a Qt Quick item. A shared timer calls quadro() on each mascot in a
 * window; that feeds the clock, pointer and view rectangle to the brain, and notify() then signals
 * the groups of pose values that changed, which the scene reads back through the getters. Humour,
 * posted events and pokes reach the brain outside this cycle, stamped with the same clock.
 * Entering a window starts the ticks; leaving one stops them, after a wait for the render thread.
 */
#include "VistaMascote.h"

#include "Clock.h"
#include "Events.h"
#include "Haptics.h"
#include "MeshGeometry.h"
#include "MotionPrefs.h"
#include "Pointer.h"
#include "RendererProbe.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRunnable>
#include <QSemaphore>
#include <QTimer>
#include <QVariantMap>
#include <QVector4D>

#include <algorithm>
#include <cmath>

#include <numbers>
#include <optional>
#include <tuple>

namespace {

double nowSeconds() { return double(Clock::current().nowMs()) / 1000.0; }

float degrees(double radians) { return float(radians * 180.0 / std::numbers::pi); }

// An empty optional means the real command line; an empty list is an override with no arguments at
// all.
std::optional<QStringList> &overriddenArguments()
{
    static std::optional<QStringList> a;
    return a;
}

QStringList launchArguments()
{
    if (overriddenArguments())
        return *overriddenArguments();
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

} // namespace

// One timer drives every mascot in a window, so that two mascots on screen
// ask the window for one frame a tick instead of two out of step.
class VistaMascote::Ticker
{
public:
    static Ticker &shared()
    {
        static Ticker t;
        return t;
    }

    void add(VistaMascote *v, int rate)
    {
        // A mascot listed twice would run two frames a tick.
        if (!m_views.contains(v))
            m_views.append(v);
        // The timer is shared, so the last rate set applies to all mascots.
        setRate(rate);
    }
    void remove(VistaMascote *v)
    {
        m_views.removeAll(v);
        if (m_views.isEmpty())
            m_timer.stop();
    }
    bool drives(const VistaMascote *v) const { return m_views.contains(v); }
    void setRate(int rate)
    {
        // Starting a running timer begins its interval again, so an unchanged rate leaves it
        // alone. The division is whole: 60 gives 16 ms, 24 gives 41 ms.
        if (m_timer.isActive() && m_timer.interval() == 1000 / rate)
            return;
        m_timer.start(1000 / rate);
    }

private:
    Ticker()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A frame may take a mascot out of its window.
            const QList<VistaMascote *> views = m_views;
            // The loop walks a copy because remove() may change the list meanwhile. The check
            // compares only the address, so a mascot destroyed earlier in this tick is skipped
            // without being touched.
            for (VistaMascote *v : views) {
                if (m_views.contains(v))
                    v->quadro();
            }
        });
    }

    QTimer m_timer;
    QList<VistaMascote *> m_views;
};

// wantedRate() reads m_software, so the header must declare m_software before m_rate. The rate
// starts as if the application were in front; the first quadro() corrects it.
VistaMascote::VistaMascote(QQuickItem *parent)
    : QQuickItem(parent),
      m_brain(nowSeconds(), MotionPrefs::reduceMotion(), [] { return QRandomGenerator::global()->generateDouble(); }),
      m_software(RendererProbe::software()),
      m_rate(wantedRate(true))
{
    // Only a default: a modelSource set from QML replaces it before anything is loaded.
    if (m_software)
        m_modelSource = MascotModel::leanResource;
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(&Events::shared(), &Events::posted, this, &VistaMascote::listen);

    const QStringList args = launchArguments();
    m_demoLoading = args.contains(QStringLiteral("--demo-carregando"));
    // Each mascot posts once, so every mascot on screen hears every posting.
    if (args.contains(QStringLiteral("--demo-comer")))
        Clock::current().after(2000, this, [] { Events::post(Events::eat); });
    if (args.contains(QStringLiteral("--demo-triste")))
        Clock::current().after(2000, this, [] { Events::post(Events::sad); });
}

void VistaMascote::useArguments(const QStringList &args) { overriddenArguments() = args; }

void VistaMascote::componentComplete()
{
    QQuickItem::componentComplete();
    // Loading waits for completion so that only the final source is read, not the default before
    // it.
    m_model = MascotModel::load(m_modelSource);
    emit modelChanged();
    applyHumor();
}

void VistaMascote::setHumor(int humor)
{
    // Values out of range are ignored. Feliz serves as the upper bound, so it must remain the last
    // enumerator.
    if (humor < 0 || humor > int(MascotBrain::Humor::Feliz))
        return;
    const bool changed = humor != m_humor;
    m_humor = humor;
    // Before completion the value is only stored, and componentComplete() applies it. Setting the
    // same humour again still reaches the brain, but emits no signal.
    if (isComponentComplete())
        applyHumor();
    if (changed)
        emit humorChanged();
}

void VistaMascote::applyHumor()
{
    // The loading demo overrides whatever humour was requested; m_humor still keeps the request.
    const auto h = m_demoLoading ? MascotBrain::Humor::Trabalhando : MascotBrain::Humor(m_humor);
    m_brain.setHumor(h, nowSeconds());
}

void VistaMascote::setModelSource(const QString &source)
{
    if (source == m_modelSource)
        return;
    m_modelSource = source;
    if (isComponentComplete()) {
        m_model = MascotModel::load(m_modelSource);
        emit modelChanged();
    }
}

QVariantList VistaMascote::parts() const
{
    QVariantList r;
    if (!m_model)
        return r;
    // Counts in the model's own order, so partIndex is the index PartGeometry::build() expects for
    // the same source.
    int i = 0;
    for (const MascotModel::Part &p : m_model->parts()) {
        r.append(QVariantMap{{QStringLiteral("partIndex"), i++},
                             {QStringLiteral("name"), p.name},
                             {QStringLiteral("material"), p.material},
                             {QStringLiteral("eye"), p.eye},
                             {QStringLiteral("position"), p.position}});
    }
    return r;
}

void VistaMascote::listen(const QString &name)
{
    if (name == Events::eat)
        m_brain.comecarRefeicao(nowSeconds());
    else if (name == Events::sad)
        m_brain.ficarTriste(nowSeconds());
}

void VistaMascote::quadro()
{
    const Pointer &p = Pointer::current();
    const int rate = wantedRate(p.appActive());
    // Moving to the background turns 60 into 24, for instance. A mascot the ticker does not drive
    // only remembers its new rate.
    if (rate != m_rate) {
        m_rate = rate;
        if (Ticker::shared().drives(this))
            Ticker::shared().setRate(m_rate);
    }
    MascotBrain::Input e;
    e.agora = nowSeconds();
    e.pointer = p.position();
    // The rectangle is mapped to global coordinates to match the pointer's. Without a window,
    // vista keeps its default.
    if (window())
        e.vista = QRectF(mapToGlobal(QPointF(0, 0)), size());
    e.active = p.appActive();
    m_brain.quadro(e);
    notify();
}

namespace {

// A settling spring keeps changing in its last digits for a long time, and
// every change redraws the window: a movement far below a pixel (the body is
// some 30 units tall in a view of about 100 points) is not passed on.
constexpr double kVisible = 1e-4;

bool moved(double a, double b) { return std::abs(a - b) > kVisible; }

bool moved(const QVector3D &a, const QVector3D &b)
{
    return moved(a.x(), b.x()) || moved(a.y(), b.y()) || moved(a.z(), b.z());
}

} // namespace

// Compares the new pose with m_shown, the values last announced, and emits one signal for each
// group that differs. Because m_shown moves only with a signal, slow drift adds up: steps of
// 0.00004 are passed on at the third, when the sum of 0.00012 exceeds kVisible. The getters here
// read pose() directly; m_shown only decides what to signal.
void VistaMascote::notify()
{
    // The scene re-evaluates only the bindings whose values moved since it
    // last saw them.
    const MascotBrain::Pose &p = pose();
    MascotBrain::Pose &s = m_shown;
    if (moved(p.rootPosition, s.rootPosition) || moved(p.rootRotation, s.rootRotation)
        || moved(p.rootScale, s.rootScale)) {
        s.rootPosition = p.rootPosition;
        s.rootRotation = p.rootRotation;
        s.rootScale = p.rootScale;
        emit rootChanged();
    }
    if (p.eye != s.eye) {
        s.eye = p.eye;
        emit eyeChanged();
    }
    if (p.mouth != s.mouth) {
        s.mouth = p.mouth;
        emit mouthChanged();
    }
    if (moved(p.olhoX, s.olhoX) || moved(p.olhoY, s.olhoY)) {
        s.olhoX = p.olhoX;
        s.olhoY = p.olhoY;
        emit eyePositionChanged();
    }
    if (moved(p.giro, s.giro)) {
        s.giro = p.giro;
        emit giroChanged();
    }
    if (moved(p.brilho, s.brilho)) {
        s.brilho = p.brilho;
        emit brilhoChanged();
    }
    if (moved(p.shadowScale, s.shadowScale) || moved(p.shadowX, s.shadowX)
        || moved(p.shadowOpacity, s.shadowOpacity)) {
        s.shadowScale = p.shadowScale;
        s.shadowX = p.shadowX;
        s.shadowOpacity = p.shadowOpacity;
        emit shadowChanged();
    }
    if (p.lagrimas != s.lagrimas) {
        s.lagrimas = p.lagrimas;
        emit lagrimasChanged();
    }
    // Flattens the optional flight so it can be compared whole. The kind -1 stands for no flight,
    // so a start or an end counts as a change even at the origin.
    const auto flight = [](const MascotBrain::Pose &x) {
        return x.voo ? std::tuple(int(x.voo->kind), x.voo->position, x.voo->rotation, x.voo->escala)
                     : std::tuple(-1, QVector3D(), QVector3D(), 0.0);
    };
    // These values are compared exactly, without the kVisible threshold.
    if (p.lixeira != s.lixeira || p.canY != s.canY || p.tampa != s.tampa || flight(p) != flight(s)) {
        s.lixeira = p.lixeira;
        s.canY = p.canY;
        s.tampa = p.tampa;
        s.voo = p.voo;
        emit refeicaoChanged();
    }
    // Crumbs are signalled on every frame while there are some, and once more when the last has
    // gone, so that the scene drops them. After that both lists are empty and nothing is sent.
    if (!p.farelos.empty() || !s.farelos.empty()) {
        s.farelos = p.farelos;
        emit farelosChanged();
    }
    // Sent on every frame, whether or not a value moved.
    emit quadroChanged();
}

void VistaMascote::cutucar()
{
    m_brain.cutucar(nowSeconds());
    Haptics::perform(Haptics::Pattern::Alignment);
}

void VistaMascote::mousePressEvent(QMouseEvent *event)
{
    cutucar();
    // An accepted press is not offered to the items behind the mascot.
    event->accept();
}

VistaMascote::~VistaMascote()
{
    // Leaving the ticker comes first, so that no later tick can reach this object.
    Ticker::shared().remove(this);
    if (m_window)
        waitForFrameInFlight(m_window);
}

// Called as the mascot leaves its window, before its scene does.
void VistaMascote::releaseResources()
{
    QQuickItem::releaseResources();
    MeshGeometry::releaseScenes(this);
}

void VistaMascote::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // m_window still holds the old window here, so the wait must come before it is overwritten.
    // The new window is null when the mascot merely leaves.
    if (m_window && m_window != value.window)
        waitForFrameInFlight(m_window);
    m_window = value.window;
    ligar(value.window != nullptr);
}

// Qt Quick 3D (6.4) frees a deleted scene's materials even while the render
// thread is still drawing the frame synchronised before. Once that frame is done, the render thread draws
// nothing more until the next synchronisation, which no longer holds the
// scene: leaving the window, the mascot waits for it. A job on the render
// thread runs between frames; it is deleted, run or not, only there.
void VistaMascote::waitForFrameInFlight(QQuickWindow *window)
{
    // Shared with the deleter because the wait below can time out: the semaphore must then outlive
    // this function.
    const auto done = std::make_shared<QSemaphore>();
    // A shared_ptr given a deleter runs it even for a null pointer. The only lasting copy moves
    // into the job, so the semaphore is released when the job is deleted, even if it never ran.
    std::shared_ptr<void> onDelete(nullptr, [done](void *) { done->release(); });
    window->scheduleRenderJob(QRunnable::create([onDelete = std::move(onDelete)] {}), QQuickWindow::NoStage);
    // Gives up after five seconds rather than block the GUI thread for good.
    done->tryAcquire(1, 5000);
}

// Gives 0 while the ticker does not drive this mascot, that is, outside a window.
int VistaMascote::rate() const
{
    return Ticker::shared().drives(this) ? m_rate : 0;
}

int VistaMascote::wantedRate(bool active) const
{
    const int rate = active ? 60 : 24;
    // The software limit only lowers the rate; a background rate already below it stays as it is.
    return m_software ? std::min(rate, softwareRate) : rate;
}

void VistaMascote::ligar(bool attached)
{
    if (attached)
        Ticker::shared().add(this, m_rate);
    else
        Ticker::shared().remove(this);
}

// The pose holds radians and the scene gets degrees: a quarter turn, about 1.5708, becomes 90.
QVector3D VistaMascote::rootRotation() const
{
    const QVector3D r = pose().rootRotation;
    return QVector3D(degrees(r.x()), degrees(r.y()), degrees(r.z()));
}

qreal VistaMascote::giro() const { return degrees(pose().giro); }

qreal VistaMascote::tampa() const { return degrees(pose().tampa); }

QString VistaMascote::lixo() const
{
    // The empty string means that nothing is flying.
    if (!pose().voo)
        return QString();
    switch (pose().voo->kind) {
    case MascotBrain::Litter::Paper:
        return QStringLiteral("papel");
    case MascotBrain::Litter::Can:
        return QStringLiteral("latinha");
    case MascotBrain::Litter::Bag:
        return QStringLiteral("saco");
    }
    return QString();
}

QVector3D VistaMascote::litterRotation() const
{
    if (!pose().voo)
        return QVector3D();
    const QVector3D r = pose().voo->rotation;
    return QVector3D(degrees(r.x()), degrees(r.y()), degrees(r.z()));
}

// Packs z into x and the opacity into y. The index is used unchecked, so i must lie within
// lagrimas.
QVector2D VistaMascote::tear(int i) const
{
    const MascotBrain::Tear &l = pose().lagrimas[size_t(i)];
    return QVector2D(float(l.z), float(l.opacity));
}

QVariantList VistaMascote::farelos() const
{
    QVariantList r;
    // The position fills x, y and z, and the opacity travels as w.
    for (const MascotBrain::Crumb &f : pose().farelos)
        r.append(QVector4D(f.position, float(f.opacity)));
    return r;
}
