/*
 * Reads one note's property-list dictionary into a StickieRecord in a single pass, through
 * PlistValue readers and KeyedArchive unarchiving. For each position key, whether it is present is
 * stored apart from its decoded value, so callers can tell a missing key from one that does not
 * read. Every decoded number goes through a helper that drops non-finite values and clamps the
 * rest into a fixed range. fromPlist and nameIn read "name" the same way, so a quick name lookup
 * and a full read agree.
 */
#include "StickieRecord.h"

#include "PlistValue.h"
#include "StickiePlistKeys.h"
#include "platform/KeyedArchive.h"
#include "platform/VariantValue.h"

#include <algorithm>
#include <cmath>

namespace K = StickiePlistKey;

namespace {

// Clamps to plus or minus maximumExtent, e.g. 50000 becomes 32767 and -1e6 becomes -32767; callers
// have already rejected non-finite input.
double clampedExtent(double value)
{
    return std::clamp(value, -StickieRecord::maximumExtent, StickieRecord::maximumExtent);
}

std::optional<QPointF> finitePoint(std::optional<QPointF> point)
{
    // One infinite or NaN coordinate discards the whole point rather than clamping just that
    // coordinate.
    if (!point || !std::isfinite(point->x()) || !std::isfinite(point->y()))
        return std::nullopt;
    return QPointF(clampedExtent(point->x()), clampedExtent(point->y()));
}

// Fractions of a screen are kept as they are: the placement multiplies them by the screen.
std::optional<QSizeF> finiteFractions(std::optional<QSizeF> size)
{
    if (!size || !std::isfinite(size->width()) || !std::isfinite(size->height()))
        return std::nullopt;
    // Each fraction is clamped into [-2, 3], so a stored width of 7.5 reads as 3.0 and -4 reads as
    // -2.0.
    return QSizeF(std::clamp(size->width(), -2.0, 3.0), std::clamp(size->height(), -2.0, 3.0));
}

std::optional<QSizeF> finiteSize(std::optional<QSizeF> size)
{
    if (!size || !std::isfinite(size->width()) || !std::isfinite(size->height()))
        return std::nullopt;
    return QSizeF(clampedExtent(size->width()), clampedExtent(size->height()));
}

// A missing key or one that is not data gives an empty array, so the unarchive calls always
// receive a byte array.
QByteArray dataOrEmpty(const QVariantMap &plist, const QString &key)
{
    return PlistValue::dataValue(plist.value(key)).value_or(QByteArray());
}

} // namespace

StickieRecord StickieRecord::fromPlist(const QVariantMap &plist)
{
    StickieRecord record;
    // The flag follows presence alone, so a "text" of another type leaves hasText true while text
    // may be empty.
    record.hasText = plist.contains(K::text);
    record.text = PlistValue::stringValue(plist.value(K::text));
    record.visible = PlistValue::boolValue(plist.value(K::visible));
    record.colour = PlistValue::stringValue(plist.value(K::colour));
    record.fontName = PlistValue::stringValue(plist.value(K::fontName));
    if (auto size = PlistValue::doubleValue(plist.value(K::fontSize)))
        record.fontSize = static_cast<float>(std::clamp(*size, 0.0, double(maximumFontSize)));
    record.fontColour = PlistValue::dataValue(plist.value(K::fontColour));

    const QVariant name = plist.value(K::name);
    record.hasName = name.isValid();
    record.name = nameIn(plist);
    // Whatever the key held, converted by QVariant::toString, and empty when that conversion has
    // no string form.
    record.storedName = name.toString();
    // Only an integer value is taken, so a fractional or string "length" leaves length nullopt.
    if (VariantValue::isInteger(plist.value(K::length)))
        record.length = plist.value(K::length).toLongLong();

    // Presence is taken before decoding, so a damaged archive gives hasOrigin true with origin
    // nullopt.
    record.hasOrigin = plist.contains(K::origin);
    record.origin = finitePoint(KeyedArchive::unarchivePoint(dataOrEmpty(plist, K::origin)));
    record.hasRelativePosition = plist.contains(K::relativePosition);
    record.relativePosition =
        finiteFractions(KeyedArchive::unarchiveSize(dataOrEmpty(plist, K::relativePosition)));
    record.hasWinSize = plist.contains(K::winSize);
    record.winSize = finiteSize(KeyedArchive::unarchiveSize(dataOrEmpty(plist, K::winSize)));

    record.collapsed = PlistValue::boolValue(plist.value(K::collapsed));
    record.keepAbove = PlistValue::boolValue(plist.value(K::keepAbove));
    // A record that says both (written by hand) keeps the note above, as before the key existed.
    record.keepBelow = !record.keepAbove && PlistValue::boolValue(plist.value(K::keepBelow));
    record.onAllWorkspaces = PlistValue::boolValue(plist.value(K::onAllWorkspaces));
    if (auto height = PlistValue::doubleValue(plist.value(K::expandedHeight)))
        record.expandedHeight = static_cast<float>(std::clamp(*height, 0.0, maximumExtent));
    return record;
}

// Shared with fromPlist, so a name found here is the same one a full read stores.
std::optional<QString> StickieRecord::nameIn(const QVariantMap &plist)
{
    return PlistValue::stringValue(plist.value(K::name));
}
