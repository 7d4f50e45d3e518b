/*
 * Turns property list bytes into Qt values through libplist. A path goes through the regular file
 * check and a size-capped read, then the bytes are parsed into a libplist tree, which is copied
 * recursively into variants and freed before returning. Failure at any stage, or a root that is
 * not a dictionary, gives nullopt, while an empty dictionary is a valid result.
 */
#include "PropertyList.h"

#include "RegularFile.h"

#include <QFile>
#include <QVariantList>

#include <plist/plist.h>

#include <cstdlib>

namespace PropertyList {

namespace {

// Recurses into arrays and dictionaries; `node` stays owned by the tree, so only buffers libplist
// allocates for the caller are freed here.
QVariant convert(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        const QString value = QString::fromUtf8(text);
        std::free(text);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qulonglong(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // The explicit length keeps zero bytes inside the data, and the copy is made before the
        // buffer is freed.
        const QByteArray value(bytes, qsizetype(length));
        std::free(bytes);
        return value;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            list.append(convert(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null key is how libplist signals the end of the dictionary.
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), convert(value));
            std::free(key);
        }
        std::free(it);
        return map;
    }
    default:
        // The entry keeps its key or array position, with an invalid QVariant as value.
        return {};
    }
}

} // namespace

std::optional<QVariantMap> parseDictionary(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    std::optional<QVariantMap> result;
    if (plist_get_node_type(root) == PLIST_DICT)
        result = convert(root).toMap();
    // The result holds only copies, so it outlives the tree.
    plist_free(root);
    return result;
}

// Info.plist and launch property lists are a few kilobytes; the cap only
// stops a runaway file.
constexpr qint64 maxSize = 8 << 20;

std::optional<QVariantMap> readDictionary(const QString &path)
{
    if (RegularFile::check(path, maxSize, RegularFile::Links::Follow) != RegularFile::Status::Usable)
        return std::nullopt;
    return readDictionary(QFile::encodeName(path));
}

std::optional<QVariantMap> readDictionary(const QByteArray &nativePath)
{
    // Links are followed; the cap is 8 << 20, or 8388608 bytes.
    const RegularFile::Content content = RegularFile::read(nativePath, maxSize, RegularFile::Links::Follow);
    if (content.status != RegularFile::Status::Usable)
        return std::nullopt;
    return parseDictionary(content.bytes);
}

std::optional<QString> string(const QVariantMap &dictionary, const QString &key)
{
    // The stored type must match exactly: an integer 5 gives nullopt, not "5".
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

} // namespace PropertyList
