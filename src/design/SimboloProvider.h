#pragma once

#include <QQuickImageProvider>

// "image://simbolo/<sf name>?cor=<rrggbb>&peso=<font weight>": the icon of a
// system symbol name, drawn in one colour at the requested size.
class SimboloProvider : public QQuickImageProvider
{
public:
    SimboloProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
