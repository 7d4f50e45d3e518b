#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The texts of the shared file row of the large-files and duplicates pages.
namespace FileRowText {

// The folder that holds `path`, with a leading `home` written "~"
// (NativePath::shown), as outside text is shown (outsideText).
[[nodiscard]] QString folder(const QString &path, const QString &home);

// The trailing word of a large file: "nunca aberto", or "aberto " and how
// long ago it was opened.
[[nodiscard]] QString opened(const std::optional<QDateTime> &lastOpened,
                             const QDateTime &now = QDateTime::currentDateTime());

// A row is drawn slightly faded when it is unmarked, shows no size and is
// not the copy that stays.
[[nodiscard]] double opacity(bool marked, bool hasSize, const QString &trailing);

} // namespace FileRowText

// FileRowText for the views; the home is the one Locations gives.
class FileRowTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static QString folder(const QString &path);
    // `lastOpened` is a date, or null when the file was never opened.
    Q_INVOKABLE static QString opened(const QVariant &lastOpened);
    Q_INVOKABLE static double opacity(bool marked, bool hasSize, const QString &trailing)
    {
        return FileRowText::opacity(marked, hasSize, trailing);
    }
};
