/*
 * Converts note elements to and from property-list dictionaries. toPlist writes every field under
 * fixed keys and adds the record only for a live note. fromPlist checks in a fixed order: the
 * format first, then name, clock and machine, then the record, then the history. Its first failure
 * returns nullopt and puts the reason in the optional out-parameter. The helpers accept only exact
 * variant types, so a value of the right meaning but the wrong type reads as missing.
 */
#include "NoteElement.h"

namespace {

namespace Key {
const QString format = QStringLiteral("format");
const QString name = QStringLiteral("name");
const QString deleted = QStringLiteral("deleted");
const QString clock = QStringLiteral("clock");
const QString machine = QStringLiteral("machine");
const QString history = QStringLiteral("history");
const QString record = QStringLiteral("record");
} // namespace Key

// Only Int and LongLong count, so a double 5.0 or the string "5" is treated as absent.
std::optional<qint64> integerValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        return std::nullopt;
    return value.toLongLong();
}

std::optional<QString> nonEmptyString(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// Returns nullopt_t so callers can write "return refuse(...)" from a function returning an
// optional; why may be null.
std::nullopt_t refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

QVariantMap NoteElement::toPlist() const
{
    QVariantMap historyPlist;
    for (auto it = history.cbegin(); it != history.cend(); ++it)
        historyPlist.insert(it.key(), it.value());
    QVariantMap plist{
        {Key::format, formatVersion},  {Key::name, name},
        {Key::deleted, deleted},       {Key::clock, stamp.clock},
        {Key::machine, stamp.machine}, {Key::history, historyPlist},
    };
    // A deleted element carries no record key at all, not an empty one.
    if (!deleted)
        plist.insert(Key::record, record);
    return plist;
}

std::optional<NoteElement> NoteElement::fromPlist(const QVariantMap &plist, QString *why)
{
    const auto format = integerValue(plist.value(Key::format));
    // A missing format, or format 0 or below, is refused before anything else is read.
    if (!format || *format < 1)
        return refuse(why, QStringLiteral("no format number"));
    // With formatVersion 1, a file marked format 2 is refused with the text "format 2".
    if (*format > formatVersion)
        return refuse(why, QStringLiteral("written by a newer version (format %1)").arg(*format));
    NoteElement element;
    const auto name = nonEmptyString(plist.value(Key::name));
    const auto clock = integerValue(plist.value(Key::clock));
    const auto machine = nonEmptyString(plist.value(Key::machine));
    if (!name || !clock || *clock < 0 || !machine)
        return refuse(why, QStringLiteral("no name, clock or machine"));
    element.name = *name;
    element.stamp = {*clock, *machine};
    // Only a real Bool true marks a deletion; the string "true" reads as live and then needs a
    // record.
    element.deleted =
        plist.value(Key::deleted).typeId() == QMetaType::Bool && plist.value(Key::deleted).toBool();
    if (!element.deleted) {
        const QVariant record = plist.value(Key::record);
        if (record.typeId() != QMetaType::QVariantMap)
            return refuse(why, QStringLiteral("no note record"));
        element.record = record.toMap();
    }
    // A missing or non-dictionary history reads as empty rather than failing.
    const QVariantMap history = plist.value(Key::history).toMap();
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        const auto seen = integerValue(it.value());
        // One bad entry, such as an empty machine key or a negative clock, rejects the whole
        // element.
        if (it.key().isEmpty() || !seen || *seen < 0)
            return refuse(why, QStringLiteral("an unreadable history"));
        element.history.insert(it.key(), *seen);
    }
    // The edit itself is always part of what it had seen.
    if (element.history.value(element.stamp.machine) < element.stamp.clock)
        element.history.insert(element.stamp.machine, element.stamp.clock);
    // A stamp of clock 50 from machine A with history {A: 40} comes out with {A: 50}; an entry
    // already at or above the clock is kept.
    return element;
}
