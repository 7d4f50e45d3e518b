#pragma once

#include <QStringList>

// Where each item in the home's Trash came from, as its .trashinfo record
// says, sorted: what a removal really moved, each path as often as it went.
QStringList trashedFrom();
