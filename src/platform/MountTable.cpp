/*
 * Splits the kernel's mount table into one Mount per usable line, keeping the order of the text.
 * read() only fetches the bytes; parse() depends on nothing but its argument.
 */
#include "MountTable.h"

#include "Locations.h"
#include "RegularFile.h"

#include <sys/sysmacros.h>

namespace {

// Thousands of mounts (containers, snaps) still fit.
constexpr qint64 maxTableSize = 16 << 20;

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

QByteArray unescaped(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash not followed by three octal digits inside the field is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2])
            && isOctal(field[i + 3])) {
            // "\040" gives 0 << 6 | 4 << 3 | 0 = 32, a space.
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

} // namespace

namespace MountTable {

QList<Mount> parse(const QByteArray &mountinfo)
{
    QList<Mount> mounts;
    for (const QByteArray &line : mountinfo.split('\n')) {
        // id, parent, major:minor, root, mount point, options, optional
        // fields, "-", type, source, super options.
        const QByteArrayList fields = line.split(' ');
        // The number of optional fields varies, so the separator has to be searched for; starting
        // after the six fixed fields keeps a "-" among those from being taken for it.
        const qsizetype separator = fields.indexOf("-", 6);
        if (fields.size() < 5 || separator < 0 || separator + 1 >= fields.size() || fields[4].isEmpty())
            continue;
        const QByteArrayList numbers = fields[2].split(':');
        // A malformed device number does not drop the mount; its device is 0.
        const dev_t device = numbers.size() == 2 ? makedev(numbers[0].toUInt(), numbers[1].toUInt()) : 0;
        mounts.append({unescaped(fields[4]), fields[separator + 1],
                       separator + 2 < fields.size() ? unescaped(fields[separator + 2]) : QByteArray(), device});
    }
    return mounts;
}

QList<Mount> read()
{
    return parse(RegularFile::read(Locations::mountTable(), maxTableSize, RegularFile::Links::Follow).bytes);
}

} // namespace MountTable
