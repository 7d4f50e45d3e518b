#include "Nuvem.h"

namespace Nuvem {

QJsonObject Retorno::toJson() const
{
    return {{"id", id}, {"texto", texto}};
}

std::optional<Retorno> Retorno::fromJson(const QJsonObject &object)
{
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue texto = object.value(QLatin1String("texto"));
    if (!id.isString() || !texto.isString())
        return std::nullopt;
    return Retorno{id.toString(), texto.toString()};
}

bool disponivel()
{
    // The entitlement lives in a code signature this platform does not have.
    return false;
}

// Unavailable, so nothing is sent and nothing logged.
void salvar(const QString &, const QString &, const QJsonObject &) {}

std::optional<QJsonObject> ler(const QString &)
{
    return std::nullopt;
}

} // namespace Nuvem
