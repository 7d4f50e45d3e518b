/*
 * Round-trips a shortcut string through QKeySequence to get its native spelling.
 */
#include "KeyCaps.h"

#include <QKeySequence>

QString KeyCaps::text(const QString &sequence)
{
    return QKeySequence(sequence).toString(QKeySequence::NativeText);
}
