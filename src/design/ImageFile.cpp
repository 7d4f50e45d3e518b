/*
 * Both public functions hand decodeFile() a lambda that may set a scaled size before decoding, so
 * reading, the size cap and the refusal of unusable files stay in one place.
 */
#include "ImageFile.h"

#include "RegularFile.h"

#include <QBuffer>
#include <QImageReader>

#include <functional>

namespace ImageFile {

namespace {

// Reads the file through the capped reader and hands a reader over its bytes
// to `decode`.
QImage decodeFile(const QString &path, qint64 cap, const std::function<QImage(QImageReader &)> &decode)
{
    RegularFile::Content file = RegularFile::read(path, cap, RegularFile::Links::Follow);
    if (file.status != RegularFile::Status::Usable)
        return {};
    // The buffer and the reader only borrow file.bytes, so `decode` must finish with the reader
    // before this returns.
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode(reader);
}

} // namespace

QImage read(const QString &path, qint64 cap, int side)
{
    return decodeFile(path, cap, [side](QImageReader &reader) {
        const QSize natural = reader.size();
        // With `side` 64, a 48x24 SVG is drawn at 64x32.
        if (side > 0 && natural.isValid() && reader.format().startsWith("svg"))
            reader.setScaledSize(natural.scaled(side, side, Qt::KeepAspectRatio));
        return reader.read();
    });
}

QImage readCovering(const QString &path, qint64 cap, QSize cover)
{
    return decodeFile(path, cap, [cover](QImageReader &reader) {
        const QSize natural = reader.size();
        if (natural.isValid() && !cover.isEmpty()) {
            const QSize covering = natural.scaled(cover, Qt::KeepAspectRatioByExpanding);
            // 4000x3000 covering 1920x1080 gives 1920x1440, which is smaller, so it is scaled; an
            // 800x600 picture would have to grow and keeps its size.
            if (covering.width() < natural.width())
                reader.setScaledSize(covering);
        }
        return reader.read();
    });
}

} // namespace ImageFile
