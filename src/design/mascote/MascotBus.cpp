/*
 * Carries mascot notifications by name from posters to listeners through one shared signal object,
 * used alike by C++ and QML.
 */
#include "MascotBus.h"

#include <QCoreApplication>
#include <QJSEngine>

MascotBus &MascotBus::shared()
{
    // Never destroyed: mascots may still disconnect from it at exit.
    static MascotBus *bus = [] {
        auto *b = new MascotBus;
        if (QCoreApplication::instance())
            b->moveToThread(QCoreApplication::instance()->thread());
        return b;
    }();
    return *bus;
}

MascotBus *MascotBus::create(QQmlEngine *, QJSEngine *)
{
    MascotBus *bus = &shared();
    // Otherwise the QML engine would delete the shared bus along with itself.
    QJSEngine::setObjectOwnership(bus, QJSEngine::CppOwnership);
    return bus;
}

void MascotBus::postar(const QString &nome) { emit shared().postado(nome); }
