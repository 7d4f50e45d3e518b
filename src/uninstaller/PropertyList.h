#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Property lists, XML or binary, read through libplist into Qt values:
// dictionaries as QVariantMap, arrays as QVariantList, strings as QString,
// booleans, integers (qulonglong), reals (double) and data (QByteArray).
// Dates and identifiers become null values, which no caller reads.
namespace PropertyList {

// The dictionary at the root of the file at `path`; nullopt when it is not a
// regular file, is larger than a property list worth reading, does not parse,
// or its root is not a dictionary.
[[nodiscard]] std::optional<QVariantMap> readDictionary(const QString &path);
[[nodiscard]] std::optional<QVariantMap> readDictionary(const QByteArray &nativePath);

// The same from bytes already read.
[[nodiscard]] std::optional<QVariantMap> parseDictionary(const QByteArray &bytes);

// The value of `key` when it is a string.
[[nodiscard]] std::optional<QString> string(const QVariantMap &dictionary, const QString &key);

} // namespace PropertyList
