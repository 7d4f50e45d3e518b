/*
 * Finds the wallpaper file, fits it to the size asked for and shares the result among those who
 * wait for it. A request goes through whenReady to forScreen, which starts one worker job per size
 * and keeps its future in a table; when the job is done, the callbacks queued in that table are
 * run. The table has no lock, so both functions belong on the GUI thread. The texture and the
 * backdrop item are two such clients, and each remembers the size it last asked for, to drop a
 * picture that arrives too late.
 */
#include "DesktopPicture.h"

#include "DesktopSettings.h"
#include "ImageFile.h"
#include "Later.h"
#include "Process.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <QtMath>

namespace DesktopPicture {

namespace {

// A tool that runs out of time counts as having said nothing, so a cut-off answer is not used.
// Trimming removes the final newline, which would otherwise become part of a file name.
QString runTool(const QString &program, const QStringList &arguments)
{
    const Process::Result r = Process::run(program, arguments, {.timeout = std::chrono::seconds(2)});
    return r.timedOut ? QString() : QString::fromUtf8(r.output).trimmed();
}

QString readSetting(const char *schema, const char *key)
{
    return DesktopSettings::text(schema, key).value_or(QString());
}

QString localFile(const QString &value)
{
    if (value.isEmpty())
        return {};
    const QUrl url(value);
    const QString file = url.isLocalFile() ? url.toLocalFile() : value;
    return QFileInfo(file).isFile() ? file : QString();
}

QString gnome(const Setting &setting)
{
    const char *background = "org.gnome.desktop.background";
    const bool dark = setting("org.gnome.desktop.interface", "color-scheme") == QLatin1String("prefer-dark");
    QString file;
    if (dark)
        file = localFile(setting(background, "picture-uri-dark"));
    // Also reached in dark mode, when the dark picture is unset or its file is gone.
    if (file.isEmpty())
        file = localFile(setting(background, "picture-uri"));
    return file;
}

QString kde()
{
    const QString rc = QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                              QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"));
    if (rc.isEmpty())
        return {};
    const RegularFile::Content config = RegularFile::read(rc, 1 << 20, RegularFile::Links::Follow);
    // The file's groups are not told apart: the first "Image=" line whose file exists wins, and
    // lines with missing files are passed over.
    for (const QByteArray &raw : config.bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1String("Image="))) {
            const QString file = localFile(line.mid(6));
            if (!file.isEmpty())
                return file;
        }
    }
    return {};
}

QString xfce(const Runner &run)
{
    const QStringList props = run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
                                                                  QStringLiteral("-l")})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The list holds every property of the channel; each one ending in "/last-image" costs another
    // run of the tool, until one names an existing file.
    for (const QString &prop : props) {
        if (!prop.endsWith(QLatin1String("/last-image")))
            continue;
        const QString file = localFile(run(QStringLiteral("xfconf-query"),
                                           {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                                            prop.trimmed()}));
        if (!file.isEmpty())
            return file;
    }
    return {};
}

QImage gradient(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    // A line at -30° through the centre, long enough to cross the whole image.
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal a = qDegreesToRadians(-30.0);
    // Half the image's extent measured along the line, so the end colours fall on two opposite
    // corners: for 1920x1080 it is (0.866 * 1920 + 0.5 * 1080) / 2, about 1101.
    const qreal half = (std::abs(std::cos(a)) * size.width() + std::abs(std::sin(a)) * size.height()) / 2;
    // y grows downwards here; -30° points up and to the right.
    QLinearGradient g(c - QPointF(std::cos(a), -std::sin(a)) * half, c + QPointF(std::cos(a), -std::sin(a)) * half);
    g.setColorAt(0, QColor(10, 132, 255));
    g.setColorAt(0.5, QColor(191, 90, 242));
    g.setColorAt(1, QColor(255, 159, 10));
    p.fillRect(img.rect(), g);
    return img;
}

} // namespace

QString path(const Setting &setting, const Runner &run)
{
    // The first source with an existing file wins, without asking which desktop is running. Xfce
    // comes last, so its tool is started only when the other two give nothing.
    QString file = gnome(setting);
    if (file.isEmpty())
        file = kde();
    if (file.isEmpty())
        file = xfce(run);
    return file;
}

QString path()
{
    return path(readSetting, runTool);
}

QImage fill(const QString &file, QSize size)
{
    // A wallpaper is a few megabytes; the cap only stops a runaway file.
    constexpr qint64 maxPictureSize = 64 << 20;
    const QImage src = file.isEmpty() || size.isEmpty() ? QImage() : ImageFile::readCovering(file, maxPictureSize, size);
    // Reached for no file, an unreadable one or an empty size; the last gets one pixel, since a
    // null image cannot be painted on.
    if (src.isNull())
        return gradient(size.isEmpty() ? QSize(1, 1) : size);
    // The larger ratio makes both sides cover the target: 800x600 into 400x200 gives 0.5 and 0.33,
    // so it becomes 400x300 and loses 50 rows at the top and 50 at the bottom. Rounding up keeps a
    // side from ending a pixel short.
    const qreal scale = std::max(qreal(size.width()) / src.width(), qreal(size.height()) / src.height());
    const QSize scaled(qCeil(src.width() * scale), qCeil(src.height() * scale));
    const QImage big = scaled == src.size() ? src : src.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return big.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                    size.height())
        .convertToFormat(QImage::Format_RGB32);
}

QImage blurred(const QImage &picture)
{
    // A strong blur for the price of two smooth scalings.
    const QSize size = picture.size();
    // 1920x1080 shrinks to 68x38 and is stretched back. The minimum of 1 matters for sides under
    // 28 pixels, which would otherwise divide to 0 and give a null image.
    return picture
        .scaled(std::max(1, size.width() / 28), std::max(1, size.height() / 28), Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

std::function<QImage(QSize)> &maker()
{
    static std::function<QImage(QSize)> m;
    return m;
}

// One picture per size, and who waits for it: a future takes a single
// continuation, and the cloth, the backdrop and the window wait for the same
// picture.
struct Making {
    // Kept after it finishes, as entries are never removed: each size asked for holds its two
    // images until the process ends.
    QFuture<Picture> future;
    QList<std::function<void(const Picture &)>> waiting;
};

QHash<quint64, Making> &made()
{
    static QHash<quint64, Making> m;
    return m;
}

quint64 keyOf(QSize size)
{
    // The width fills the upper 32 bits, so 1920x1080 and 1080x1920 get different keys.
    return (quint64(size.width()) << 32) | quint64(size.height());
}

} // namespace

QFuture<Picture> forScreen(QSize size)
{
    const quint64 key = keyOf(size);
    if (const auto it = made().constFind(key); it != made().constEnd())
        return it->future;
    // The maker is copied here, on the calling thread, so the worker never reads the shared one
    // while setMaker replaces it.
    const std::function<QImage(QSize)> make = maker() ? maker() : [](QSize s) { return fill(path(), s); };
    const QFuture<Picture> future = QtConcurrent::run([make, size] {
        Picture p;
        p.picture = make(size);
        p.backdrop = blurred(p.picture);
        return p;
    });
    // The entry must be in the table before the continuation, which looks it up by key.
    made().insert(key, {future, {}});
    whenDone(future, QCoreApplication::instance(), [key](const Picture &p) {
        // The list is taken out before it is run, so a callback may ask for another picture
        // without changing what is being looped over, and none runs twice.
        for (const auto &done : std::exchange(made()[key].waiting, {}))
            done(p);
    });
    return future;
}

void whenReady(QSize size, QObject *context, std::function<void(const Picture &)> done)
{
    const QFuture<Picture> future = forScreen(size);
    // The waiting list may have been emptied already and is not run again, so a late caller is
    // served through the event loop instead.
    if (future.isFinished()) {
        later(context, [done = std::move(done), p = future.result()] { done(p); });
        return;
    }
    QList<std::function<void(const Picture &)>> &waiting = made()[keyOf(size)].waiting;
    waiting.append([context = QPointer<QObject>(context), done = std::move(done)](const Picture &p) {
        if (context)
            done(p);
    });
}

void setMaker(std::function<QImage(QSize)> make)
{
    maker() = std::move(make);
}

} // namespace DesktopPicture

void DesktopTexture::setSize(QSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    if (!size.isEmpty()) {
        // If the size changes again while this picture is made, the check inside drops it and the
        // newer request fills the texture.
        DesktopPicture::whenReady(size, this, [this, size](const DesktopPicture::Picture &p) {
            if (size != m_size)
                return;
            const QImage img = p.picture.convertToFormat(QImage::Format_RGBA8888);
            // Qualified to reach the base class's setter; the bare name would call this class's
            // own.
            QQuick3DTextureData::setSize(img.size());
            setFormat(QQuick3DTextureData::RGBA8);
            setHasTransparency(false);
            // At four bytes a pixel the rows have no padding, as the texture expects; the byte
            // array copies them, so the image may go.
            setTextureData(QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
        });
    }
    emit sizeChanged();
}

DesktopBackdrop::DesktopBackdrop(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Promises that paint covers the whole item, which it does with either the picture or black.
    setOpaquePainting(true);
}

void DesktopBackdrop::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    const QSize size = newGeometry.size().toSize();
    if (size == m_for || size.isEmpty())
        return;
    m_for = size;
    DesktopPicture::whenReady(size, this, [this, size](const DesktopPicture::Picture &p) {
        if (size != m_for)
            return;
        m_blurred = p.backdrop;
        update();
    });
}

void DesktopBackdrop::paint(QPainter *painter)
{
    const QRect all(QPoint(0, 0), boundingRect().size().toSize());
    // The sizes differ until the picture for the current size arrives; black fills in meanwhile.
    if (m_blurred.size() == all.size())
        painter->drawImage(QPoint(0, 0), m_blurred);
    else
        painter->fillRect(all, Qt::black);
    // An alpha of 107 out of 255 leaves about 58% of the brightness.
    painter->fillRect(all, QColor(0, 0, 0, qRound(0.42 * 255)));
}
