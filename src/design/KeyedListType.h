#pragma once

#include "KeyedList.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML's name for the keyed lists the models hand to the views.
struct KeyedListType
{
    Q_GADGET
    QML_FOREIGN(KeyedList)
    QML_NAMED_ELEMENT(KeyedList)
    QML_UNCREATABLE("Lists come from the models")
};
