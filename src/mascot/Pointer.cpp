/*
 * Answers pointer queries from Qt's own cursor and application state, unless another source is
 * installed.
 */
#include "Pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

class SystemPointer final : public Pointer
{
public:
    QPointF position() const override { return QCursor::pos(); }
    bool appActive() const override
    {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
};

// Returns a reference so that install() writes the variable current() reads. An installed object
// must stay alive until it is replaced.
Pointer *&installed()
{
    static Pointer *p = nullptr;
    return p;
}

} // namespace

Pointer &Pointer::current()
{
    static SystemPointer real;
    return installed() ? *installed() : real;
}

void Pointer::install(Pointer *pointer) { installed() = pointer; }
