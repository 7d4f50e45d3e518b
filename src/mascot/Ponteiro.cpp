/*
 * Answers pointer queries from Qt's own cursor and application state, unless another source is
 * installed.
 */
#include "Ponteiro.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

class PonteiroReal final : public Ponteiro
{
public:
    QPointF posicao() const override { return QCursor::pos(); }
    bool aplicativoAtivo() const override
    {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
};

// Returns a reference so that install() writes the variable current() reads. An installed object
// must stay alive until it is replaced.
Ponteiro *&instalado()
{
    static Ponteiro *p = nullptr;
    return p;
}

} // namespace

Ponteiro &Ponteiro::current()
{
    static PonteiroReal real;
    return instalado() ? *instalado() : real;
}

void Ponteiro::install(Ponteiro *ponteiro) { instalado() = ponteiro; }
