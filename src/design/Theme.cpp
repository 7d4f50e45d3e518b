/*
 * Holds the application's palette and serves it to C++ and QML from one shared object. Colours are
 * kept as tokens of two values each and go through resolve() whenever a getter, gradient or pair
 * is asked for, so no resolved colour is stored here. The dark flag is loaded from the settings on
 * construction, and setEscuro() writes it back and signals a change.
 */
#include "Theme.h"

#include "Settings.h"

#include <QQmlEngine>
#include <array>

namespace {

constexpr Theme::Token kFundo{0xF9F6F2, 0x14110F};
constexpr Theme::Token kPainel{0xF1ECE4, 0x1B1714};
constexpr Theme::Token kSuperficie{0xFFFFFF, 0x1E1A17};
constexpr Theme::Token kLinha{0xE9E4DD, 0x302A26};
constexpr Theme::Token kTinta{0x141414, 0xF4EFE9};
constexpr Theme::Token kSuave{0x665C54, 0xC2B8AE};
constexpr Theme::Token kTintaFundo{0x141414, 0x3A322D};
constexpr Theme::Token kAccent{0xFF5000, 0xFF6A2B};
constexpr Theme::Token kMarcaTexto{0xC23A08, 0xFF7A3D};
constexpr Theme::Token kBotao{0xEE4D24, 0xF17147};
constexpr Theme::Token kBotaoBorda{0xDC421A, 0xE67E5D};
constexpr Theme::Token kOk{0x286644, 0x8ED8AC};
constexpr Theme::Token kAviso{0x795400, 0xEBC77C};
constexpr Theme::Token kDanger{0xA52B20, 0xFFAAA0};

// Positions run in ascending order from 0 to 1, and gradient() hands the stops on in this order.
const QList<Theme::Stop> kLateral{
    {0.00, {0xFF6A00, 0xA83400}},
    {0.38, {0xFF5000, 0x85290A}},
    {0.72, {0xF04410, 0x631F08}},
    {1.00, {0xE8320A, 0x451605}},
};
const QList<Theme::Stop> kLateralChip{
    {0.00, {0xE64A0A, 0xC34000}},
    {0.48, {0xD63B0C, 0xA83400}},
    {1.00, {0xC2330A, 0x7D2508}},
};

// A background and the text colour that goes on it, kept together so that par() returns both from
// the same entry.
struct Pair {
    Theme::Token fundo;
    Theme::Token texto;
};
constexpr std::array<Pair, 7> kPairs{{
    {{0xFFE9DC, 0x422E23}, {0xC23A08, 0xFF8A55}},
    {{0xEFEAFF, 0x221C3A}, {0x3A2A8C, 0xBDAEFF}},
    {{0xDDF2F2, 0x102B2B}, {0x0A5252, 0x86DCDC}},
    {{0xF1F4D9, 0x262A12}, {0x4A5400, 0xCBD97A}},
    {{0xFDE7EF, 0x341B25}, {0x8C1B45, 0xFFA8C4}},
    {{0xE4EDFD, 0x172338}, {0x1B3F8C, 0xA8C4FF}},
    {{0xF5E6DE, 0x2E211B}, {0x5E3423, 0xE0B49E}},
}};

} // namespace

Theme::Theme() : m_escuro(Settings::boolValue(Settings::temaEscuro)) {}

Theme &Theme::shared()
{
    // Built on the first call, so the settings must be readable by then.
    static Theme theme;
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    // The object is a static, so the QML engine must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void Theme::setEscuro(bool escuro)
{
    // Written before the comparison, so the choice is stored even when it equals the current
    // state.
    Settings::setBool(Settings::temaEscuro, escuro);
    if (escuro == m_escuro)
        return;
    // Updated before the signal, so that handlers reading the theme see the new state.
    m_escuro = escuro;
    emit escuroChanged();
}

QColor Theme::fundo() const { return resolve(kFundo); }
QColor Theme::painel() const { return resolve(kPainel); }
QColor Theme::superficie() const { return resolve(kSuperficie); }
QColor Theme::linha() const { return resolve(kLinha); }
QColor Theme::tinta() const { return resolve(kTinta); }
QColor Theme::suave() const { return resolve(kSuave); }
QColor Theme::tintaFundo() const { return resolve(kTintaFundo); }
QColor Theme::accent() const { return resolve(kAccent); }
QColor Theme::marcaTexto() const { return resolve(kMarcaTexto); }
QColor Theme::botao() const { return resolve(kBotao); }
QColor Theme::botaoBorda() const { return resolve(kBotaoBorda); }
QColor Theme::ok() const { return resolve(kOk); }
QColor Theme::aviso() const { return resolve(kAviso); }
QColor Theme::danger() const { return resolve(kDanger); }

QVariantList Theme::gradient(const QList<Stop> &stops) const
{
    QVariantList out;
    // Colours are resolved at the time of the call; a list already handed out does not follow a
    // later change.
    for (const Stop &s : stops)
        out.append(QVariantMap{{QStringLiteral("position"), s.position}, {QStringLiteral("color"), resolve(s.color)}});
    return out;
}

QVariantList Theme::lateral() const { return gradient(kLateral); }
QVariantList Theme::lateralChip() const { return gradient(kLateralChip); }

QVariantMap Theme::par(int index) const
{
    // Wraps any index into 0 to 6, negative ones included: 7 gives 0, and -1 gives (-1 + 7) % 7 =
    // 6. The 7 must match the size of kPairs.
    const Pair &p = kPairs[size_t(((index % 7) + 7) % 7)];
    return {{QStringLiteral("fundo"), resolve(p.fundo)}, {QStringLiteral("texto"), resolve(p.texto)}};
}

QVariantList Theme::pares() const
{
    QVariantList out;
    for (int i = 0; i < int(kPairs.size()); ++i)
        out.append(par(i));
    return out;
}

QColor Theme::withAlpha(const QColor &color, qreal alpha)
{
    QColor c = color;
    // Replaces the colour's own alpha and does not multiply with it.
    c.setAlphaF(float(alpha));
    return c;
}

QColor Theme::mix(const QColor &a, const QColor &b, qreal t)
{
    // t = 0 gives a and t = 1 gives b; channels of 0.2 and 0.6 at t = 0.25 give 0.3. t is not
    // clamped, so callers keep it between 0 and 1. Alpha is blended like the other channels.
    const auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}
