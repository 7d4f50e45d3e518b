#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The cloud store of values by name. No cloud service of values by name
// exists for this process on Linux, so the store reports itself
// unavailable and every call returns at once: saving stores nothing and
// reading finds nothing.
namespace Nuvem {

// A short reply stored through the store.
struct Retorno {
    QString id;
    QString texto;
    bool operator==(const Retorno &) const = default;
    QJsonObject toJson() const;
    static std::optional<Retorno> fromJson(const QJsonObject &object);
};

// Whether the process may use the cloud service: never here.
bool disponivel();

// Stores the JSON form of a value as record `nome` of type `tipo`; failures
// never reach the caller.
void salvar(const QString &tipo, const QString &nome, const QJsonObject &value);

// The JSON object stored under `nome`, or none.
std::optional<QJsonObject> ler(const QString &nome);

} // namespace Nuvem
