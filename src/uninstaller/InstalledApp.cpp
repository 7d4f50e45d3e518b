/*
 * Records where an application sits, so that nativePath() gives back exactly the bytes passed in
 * here.
 */
#include "InstalledApp.h"

#include <sys/stat.h>

void InstalledApp::locate(const QByteArray &native)
{
    url = QFile::decodeName(native);
    path = QFile::encodeName(url) == native ? QByteArray() : native;
    struct stat st {};
    seen = ::lstat(native.constData(), &st) == 0 ? std::optional(ItemIdentity::of(st)) : std::nullopt;
}
