#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QUrl>

// Paths as the file system's bytes, turned into what text and URL users of
// them need without losing a byte. QFile::decodeName gives a name that is
// not valid UTF-8 replacement characters, and encodeName cannot give the
// bytes back: for display only.
namespace NativePath {

// A text that stands for exactly one path: the decoded path when it is valid
// UTF-8, else each byte that does not decode as one unpaired surrogate
// (U+DC80 to U+DCFF), which no valid UTF-8 decodes to. For keys, not display.
[[nodiscard]] QString key(const QByteArray &path);

// The bytes a key stands for: key(bytes(k)) == k for every key.
[[nodiscard]] QByteArray bytes(const QString &key);

// A key as a page shows it: each byte that is not text one replacement
// character, as QFile::decodeName shows it.
[[nodiscard]] QString shownKey(const QString &key);

// A name's key as the searches compare names ignoring case: lower-cased
// when it is text; a name with bytes that are not text keeps its case, so
// only the very same bytes match it.
[[nodiscard]] QString folded(const QString &key);
[[nodiscard]] QString folded(const QByteArray &name);

// The file URL of `path`, its bytes percent-encoded as they are, for handing
// the file to the desktop (the file manager's "show items").
[[nodiscard]] QUrl url(const QByteArray &path);

// An absolute path written the one way: repeated and trailing slashes and
// "." components dropped, each ".." taking the component before it (never
// above the root). Only the text changes; links are not looked at.
[[nodiscard]] QByteArray clean(const QByteArray &path);

// Whether `path` is `folder` or lies below it, both clean absolute paths.
[[nodiscard]] bool isWithin(const QByteArray &path, const QByteArray &folder);

// `path` as a page shows it, a leading `home` written "~". Only a whole
// leading home counts: with home "/home/jo", "/home/joe/x" stays as it is.
// An empty home leaves the path as it is.
[[nodiscard]] QString shown(const QString &path, const QString &home);

} // namespace NativePath
