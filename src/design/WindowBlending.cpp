/*
 * Tells whether window transparency shows on screen. A value set through `override` wins and stays
 * until replaced or emptied; otherwise the answer rests on whether someone owns the X compositing
 * selection.
 */
#include "WindowBlending.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

std::optional<bool> &overridden()
{
    static std::optional<bool> value;
    return value;
}

// On X the compositor owns the display's compositing-manager selection.
// Elsewhere windows are blended.
bool compositorRuns()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;
    const char *name = "_NET_WM_CM_S0";
    // The 1 asks only for an existing atom. A name nobody has registered comes back as
    // XCB_ATOM_NONE, which already means no compositor, so the owner is not asked for.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr);
    if (!atom)
        return false;
    bool owned = false;
    if (atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
    }
    std::free(atom);
    return owned;
}

} // namespace

bool WindowBlending::blended()
{
    return overridden().value_or(compositorRuns());
}

void WindowBlending::override(std::optional<bool> blended)
{
    overridden() = blended;
}
