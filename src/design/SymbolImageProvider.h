#pragma once

#include <QQuickImageProvider>

// "image://symbol/<sf name>?color=<rrggbb>&weight=<font weight>": the icon of a
// system symbol name, drawn in one colour at the requested size.
class SymbolImageProvider : public QQuickImageProvider
{
public:
    SymbolImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
