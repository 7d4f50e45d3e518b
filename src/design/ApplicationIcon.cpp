#include "ApplicationIcon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace ApplicationIcon {

QString resource() { return QStringLiteral(":/qt/qml/Varrelo/Design/varrelo.svg"); }

QImage image(int pixels)
{
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer svg(resource());
    QPainter p(&img);
    svg.render(&p, QRectF(0, 0, pixels, pixels));
    return img;
}

QIcon icon() { return QIcon(resource()); }

bool isRunningProgram(const struct stat &st)
{
    // By identity, not by name: the program may be reached through a link
    // or another spelling of its path.
    static const struct Self {
        bool known;
        struct stat st;
    } self = [] {
        Self s{};
        s.known = ::stat("/proc/self/exe", &s.st) == 0;
        return s;
    }();
    return self.known && st.st_dev == self.st.st_dev && st.st_ino == self.st.st_ino;
}

} // namespace ApplicationIcon
