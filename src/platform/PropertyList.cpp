#include "PropertyList.h"

#include "AtomicFile.h"
#include "Log.h"
#include "RegularFile.h"
#include "VariantValue.h"

#include <QStringList>
#include <QVariantList>

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// libplist and our conversion both recurse per level; our own lists are a few levels deep.
constexpr int maximumNesting = 256;

struct PlistDeleter {
    void operator()(void *node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistDeleter>;

struct MallocDeleter {
    void operator()(void *buffer) const { std::free(buffer); }
};

plist_t nodeFromValue(const QVariant &value);

plist_t arrayNode(const QVariantList &list)
{
    plist_t array = plist_new_array();
    for (const QVariant &element : list) {
        if (plist_t node = nodeFromValue(element))
            plist_array_append_item(array, node);
    }
    return array;
}

plist_t dictNode(const QVariantMap &dictionary)
{
    plist_t dict = plist_new_dict();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (plist_t node = nodeFromValue(it.value()))
            plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
    }
    return dict;
}

plist_t stringNode(const QString &string)
{
    return plist_new_string(string.toUtf8().constData());
}

// nullptr for values a property list cannot hold; their keys are left out.
plist_t nodeFromValue(const QVariant &value)
{
    // libplist keeps integers as 64 bits and prints them signed, so a negative value survives
    // as its two's complement.
    if (VariantValue::isInteger(value))
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    if (VariantValue::isReal(value))
        return plist_new_real(value.toDouble());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::QString:
        return stringNode(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return arrayNode(value.toList());
    case QMetaType::QVariantMap:
        return dictNode(value.toMap());
    default:
        return nullptr;
    }
}

QVariant valueFromNode(plist_t node);
QVariantMap mapFromNode(plist_t dict);

QVariantList listFromNode(plist_t array)
{
    QVariantList list;
    const uint32_t size = plist_array_get_size(array);
    list.reserve(static_cast<qsizetype>(size));
    for (uint32_t i = 0; i < size; ++i)
        list.append(valueFromNode(plist_array_get_item(array, i)));
    return list;
}

// Converting every value costs more than parsing the file: a reader that needs two keys of a
// record takes only those.
QVariantMap selectedFromNode(plist_t dict, const PropertyList::Selection &selection)
{
    plist_t chosen = plist_dict_get_item(dict, selection.key.toUtf8().constData());
    if (selection.whole(chosen ? valueFromNode(chosen) : QVariant()))
        return mapFromNode(dict);
    QVariantMap map;
    for (const QString &key : selection.otherwise) {
        if (plist_t item = plist_dict_get_item(dict, key.toUtf8().constData()))
            map.insert(key, valueFromNode(item));
    }
    return map;
}

QVariantMap mapFromNode(plist_t dict)
{
    QVariantMap map;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dict, &iterator);
    if (!iterator)
        return map;
    for (;;) {
        char *key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(dict, iterator, &key, &item);
        std::unique_ptr<char, MallocDeleter> ownedKey(key);
        if (!item)
            break;
        if (key)
            map.insert(QString::fromUtf8(key), valueFromNode(item));
    }
    std::free(iterator);
    return map;
}

QVariant valueFromNode(plist_t node)
{
    if (!node)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return QVariant(flag != 0);
    }
    case PLIST_UINT: {
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        return QVariant(static_cast<qint64>(bits));
    }
    case PLIST_REAL: {
        double real = 0.0;
        plist_get_real_val(node, &real);
        return QVariant(real);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        // Cut at a NUL, as writing does, so that what is read is written back the same and a
        // value read from elsewhere never turns into another one on our disk.
        const qsizetype size =
            text ? static_cast<qsizetype>(qstrnlen(text, static_cast<size_t>(length))) : 0;
        return QVariant(QString::fromUtf8(text, size));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, bytes ? static_cast<qsizetype>(length) : 0));
    }
    case PLIST_ARRAY:
        return QVariant(listFromNode(node));
    case PLIST_DICT:
        return QVariant(mapFromNode(node));
    default:
        return {};
    }
}

QByteArray xmlOfNode(plist_t node)
{
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    QByteArray result(xml, xml ? static_cast<qsizetype>(length) : 0);
    if (xml)
        plist_to_xml_free(xml);
    return result;
}

qsizetype skipLeadingSpace(const QByteArray &bytes)
{
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() && std::isspace(static_cast<unsigned char>(bytes.at(start))))
        ++start;
    return start;
}

// libplist's parser recurses per element and its scalar parsing is not meant for arbitrary
// bytes, so only text that opens like a property list and nests sanely reaches it.
bool looksLikePropertyList(QByteArrayView text)
{
    if (!text.startsWith("<?xml") && !text.startsWith("<!DOCTYPE") && !text.startsWith("<plist"))
        return false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '<' || i + 1 >= text.size())
            continue;
        const char next = text[i + 1];
        if (next == '/') {
            depth = std::max(0, depth - 1);
        } else if (next != '?' && next != '!') {
            const qsizetype close = text.indexOf('>', i);
            if (close < 0)
                return false;
            if (text[close - 1] != '/' && ++depth > maximumNesting)
                return false;
            i = close;
        }
    }
    return true;
}

PlistNode parse(const QByteArray &xml)
{
    const qsizetype start = skipLeadingSpace(xml);
    const QByteArrayView text = QByteArrayView(xml).sliced(start);
    if (text.size() > std::numeric_limits<uint32_t>::max() || !looksLikePropertyList(text))
        return nullptr;
    plist_t root = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &root);
    return PlistNode(root);
}

} // namespace

QByteArray PropertyList::toXml(const QVariantMap &dictionary)
{
    PlistNode root(dictNode(dictionary));
    return xmlOfNode(root.get());
}

QByteArray PropertyList::toXml(const QVariant &value)
{
    PlistNode root(nodeFromValue(value));
    if (!root)
        return {};
    return xmlOfNode(root.get());
}

std::optional<QVariantMap> PropertyList::dictionaryFromXml(const QByteArray &xml)
{
    PlistNode root = parse(xml);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    return mapFromNode(root.get());
}

std::optional<QVariant> PropertyList::valueFromXml(const QByteArray &xml)
{
    PlistNode root = parse(xml);
    if (!root)
        return std::nullopt;
    return valueFromNode(root.get());
}

std::optional<QVariantMap>
PropertyList::dictionaryWithContentsOfFile(const QString &path,
                                           const std::optional<Selection> &selection)
{
    // Thousands of notes are read at every start: one look, one open, one read.
    const RegularFile::Contents contents = RegularFile::read(path, largestFile);
    if (contents.isRefused())
        Log::line(QStringLiteral("skipping %1: %2").arg(path, contents.problem));
    if (!contents.isRead())
        return std::nullopt;
    const QByteArray &bytes = contents.bytes;
    if (!selection)
        return dictionaryFromXml(bytes);
    PlistNode root = parse(bytes);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    return selectedFromNode(root.get(), *selection);
}

bool PropertyList::writeToFile(const QVariantMap &dictionary, const QString &path, QString *error)
{
    return AtomicFile::write(path, toXml(dictionary), error);
}
