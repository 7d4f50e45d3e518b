#include "ImageFile.h"

#include "RegularFile.h"

#include <QBuffer>
#include <QImageReader>

namespace ImageFile {

QImage read(const QString &path, qint64 cap, int side)
{
    RegularFile::Content file = RegularFile::read(path, cap, RegularFile::Links::Follow);
    if (file.status != RegularFile::Status::Usable)
        return {};
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize natural = reader.size();
    if (side > 0 && natural.isValid() && reader.format().startsWith("svg"))
        reader.setScaledSize(natural.scaled(side, side, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace ImageFile
