#pragma once

#include <QByteArray>
#include <QtGlobal>

// The user ids given to people who log in, as /etc/login.defs sets them
// (UID_MIN and UID_MAX, 1000 and 60000 where it does not); the ids outside
// it belong to the system (root, the daemons' users, nobody).
struct LoginRange {
    quint32 min = 1000;
    quint32 max = 60000;

    bool contains(quint32 uid) const { return uid >= min && uid <= max; }

    // The range a login.defs text sets; the defaults for what it leaves out.
    static LoginRange parse(const QByteArray &loginDefs);
    // /etc/login.defs under Locations' system root; read once per root.
    static LoginRange current();
};
