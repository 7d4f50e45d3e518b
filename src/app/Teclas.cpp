/*
 * Rewrites a key sequence's text in the platform's native notation.
 */
#include "Teclas.h"

#include <QKeySequence>

QString Teclas::texto(const QString &sequencia)
{
    return QKeySequence(sequencia).toString(QKeySequence::NativeText);
}
