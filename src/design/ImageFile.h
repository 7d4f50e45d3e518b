#pragma once

#include <QImage>
#include <QString>

// Pictures shown from files the application does not own (an icon file a
// desktop entry names, the desktop picture): read through the capped reader
// and decoded from memory, so a FIFO or a runaway file in their place is
// never waited for or read whole. Safe on any thread.
namespace ImageFile {

// Icon files are a few hundred kilobytes at most.
inline constexpr qint64 iconCap = 4 << 20;

// The picture at `path` when it is a regular file of at most `cap` bytes
// that decodes; null otherwise. With `side`, a picture that can be drawn at
// any size (SVG) is drawn to fit `side` pixels square, keeping its shape.
[[nodiscard]] QImage read(const QString &path, qint64 cap, int side = 0);

// The same picture decoded no larger than it takes to cover `cover`, its
// shape kept: a large photo is scaled as it is decoded (a JPEG a fraction
// of the work) rather than decoded whole and scaled after. A picture
// smaller than `cover` comes at its own size.
[[nodiscard]] QImage readCovering(const QString &path, qint64 cap, QSize cover);

} // namespace ImageFile
