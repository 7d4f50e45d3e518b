#pragma once

#include <QObject>

namespace Mascot {
Q_NAMESPACE

// The mascot's mood: Mascote3D.Humor on the C++ side, the same cases in the
// same order, so a value passes between the two as a plain number. It lives
// outside the mascot so that an engine can name a mood without linking the
// 3D scene.
enum class Humor { Normal, Trabalhando, Comendo, Feliz };
Q_ENUM_NS(Humor)

} // namespace Mascot
