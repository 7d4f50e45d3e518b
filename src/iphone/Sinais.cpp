/*
 * Converts a device's signals to and from JSON, and to a map for views. Reading is all or nothing:
 * small typed readers check one key each, and the first failure makes fromJson return none, so a
 * caller never gets a half-filled value. Writing and reading must use the same Dates choice,
 * because "quando" is a number in one form and a text in the other.
 */
#include "Sinais.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

// 2001-01-01T00:00:00Z in seconds since the Unix epoch.
constexpr qint64 kReferenceEpoch = 978'307'200;

// Like the three readers below, leaves out untouched when the key is missing or has another type,
// and converts nothing: the text "5" is not a number here.
bool number(const QJsonObject &o, const char *key, double &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

// Accepts a JSON number only if it is whole and fits the type: 12.0 passes, 12.5 fails, and for
// int 2147483647 passes while 2147483648 fails.
template<typename Integer>
bool integer(const QJsonObject &o, const char *key, Integer &out)
{
    double d = 0;
    // The upper bound is the negated minimum, excluded, because the largest qint64 has no exact
    // double and would round up to a value that does not fit. The minimum is converted before
    // negating, as negating it as an integer would overflow. All of this must come before the
    // cast, which is undefined out of range.
    if (!number(o, key, d) || d != std::trunc(d) || d < double(std::numeric_limits<Integer>::min())
        || d >= -double(std::numeric_limits<Integer>::min()))
        return false;
    out = Integer(d);
    return true;
}

bool text(const QJsonObject &o, const char *key, QString &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool boolean(const QJsonObject &o, const char *key, bool &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

// An optional key: absent or null reads as none; any other value must parse.
template<typename T, typename Reader>
bool optional(const QJsonObject &o, const char *key, std::optional<T> &out, Reader read)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    // Read into a local first, so a value that fails to parse never sets the optional.
    T value{};
    if (!read(o, key, value))
        return false;
    out = value;
    return true;
}

} // namespace

QJsonObject Sinais::toJson(Dates dates) const
{
    QJsonArray list;
    for (const Processo &p : processos)
        list.append(QJsonObject{{"nome", p.nome}, {"cpu", p.cpu}, {"memoria", double(p.memoria)}});
    // JSON numbers are doubles, so the 64-bit counts are exact up to 2^53 and rounded beyond that.
    QJsonObject o{{"papel", papel},
                  {"nome", nome},
                  {"modelo", modelo},
                  {"sistema", sistema},
                  {"memUsada", double(memUsada)},
                  {"memTotal", double(memTotal)},
                  {"discoLivre", double(discoLivre)},
                  {"discoTotal", double(discoTotal)},
                  {"carregando", carregando},
                  {"economia", economia},
                  {"termico", termico},
                  {"ligadoHa", ligadoHa},
                  {"processos", list}};
    // The ISO form keeps whole seconds only, so milliseconds are lost on that path. The other form
    // keeps them as a fraction: 978307201500 ms since the Unix epoch becomes 1.5.
    if (dates == Dates::Iso8601)
        o.insert("quando", quando.toUTC().toString(Qt::ISODate));
    else
        o.insert("quando", double(quando.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceEpoch));
    if (cpu)
        o.insert("cpu", *cpu);
    if (bateria)
        o.insert("bateria", *bateria);
    if (temperatura)
        o.insert("temperatura", *temperatura);
    if (lixo)
        o.insert("lixo", double(*lixo));
    if (lixeira)
        o.insert("lixeira", double(*lixeira));
    if (fotos)
        o.insert("fotos", *fotos);
    if (videos)
        o.insert("videos", *videos);
    if (liberado)
        o.insert("liberado", double(*liberado));
    return o;
}

std::optional<Sinais> Sinais::fromJson(const QJsonObject &o, Dates dates)
{
    Sinais s;
    if (!text(o, "papel", s.papel) || !text(o, "nome", s.nome) || !text(o, "modelo", s.modelo)
        || !text(o, "sistema", s.sistema) || !integer(o, "memUsada", s.memUsada) || !integer(o, "memTotal", s.memTotal)
        || !integer(o, "discoLivre", s.discoLivre) || !integer(o, "discoTotal", s.discoTotal)
        || !boolean(o, "carregando", s.carregando) || !boolean(o, "economia", s.economia)
        || !integer(o, "termico", s.termico) || !number(o, "ligadoHa", s.ligadoHa))
        return std::nullopt;
    // A null is accepted for these keys, while a null in a required key above fails. A present
    // value of the wrong type rejects the whole object instead of counting as absent.
    if (!optional(o, "cpu", s.cpu, number) || !optional(o, "bateria", s.bateria, integer<int>)
        || !optional(o, "temperatura", s.temperatura, number) || !optional(o, "lixo", s.lixo, integer<qint64>)
        || !optional(o, "lixeira", s.lixeira, integer<qint64>) || !optional(o, "fotos", s.fotos, integer<int>)
        || !optional(o, "videos", s.videos, integer<int>) || !optional(o, "liberado", s.liberado, integer<qint64>))
        return std::nullopt;

    if (dates == Dates::Iso8601) {
        QString when;
        if (!text(o, "quando", when))
            return std::nullopt;
        s.quando = QDateTime::fromString(when, Qt::ISODate);
        if (!s.quando.isValid())
            return std::nullopt;
    } else {
        double seconds = 0;
        if (!number(o, "quando", seconds))
            return std::nullopt;
        // Reverses the shift made in toJson: 1.5 becomes 978307201500 ms. Rounding matters because
        // the sum may land just below a whole millisecond, and a plain cast would then lose one.
        s.quando = QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + double(kReferenceEpoch)) * 1000.0)),
                                                  Qt::UTC);
    }

    // The list itself is required but may be empty; one malformed entry rejects everything.
    const QJsonValue list = o.value(QLatin1String("processos"));
    if (!list.isArray())
        return std::nullopt;
    for (const QJsonValue &v : list.toArray()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject p = v.toObject();
        Processo process;
        if (!text(p, "nome", process.nome) || !number(p, "cpu", process.cpu)
            || !integer(p, "memoria", process.memoria))
            return std::nullopt;
        s.processos.append(process);
    }
    return s;
}

std::optional<Sinais> Sinais::fromJson(const QByteArray &json, Dates dates)
{
    // Malformed text yields a null document, so the object check covers both bad syntax and a
    // top-level array.
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    return fromJson(doc.object(), dates);
}

QVariantMap Sinais::toMap() const
{
    // toJson writes "quando" as a number here; the insert below replaces it with the date itself.
    // Absent optional fields have no key in the map.
    QVariantMap map = toJson().toVariantMap();
    map.insert(QStringLiteral("quando"), quando);
    return map;
}
