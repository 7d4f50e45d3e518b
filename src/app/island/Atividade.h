#pragma once

#include <QString>
#include <optional>

// What the island shows while work runs: the kind of work, its title, the
// bytes involved so far and the fraction done, when there are any.
struct Atividade
{
    enum class Tipo { procura, limpeza, lixeira };

    Tipo tipo = Tipo::procura;
    QString titulo;
    std::optional<qint64> valor;
    std::optional<double> progresso;

    bool operator==(const Atividade &) const = default;
};
