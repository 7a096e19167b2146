#include "store/StickieRecord.h"
#include "platform/KeyedArchive.h"
#include "store/StickiePlistKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace K = StickiePlistKey;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(StickieRecord, AnEmptyRecordHasNothing)
{
    const StickieRecord record = StickieRecord::fromPlist({});
    EXPECT_FALSE(record.hasText || record.hasName || record.hasOrigin ||
                 record.hasRelativePosition || record.hasWinSize);
    EXPECT_FALSE(record.visible || record.collapsed);
    EXPECT_FALSE(record.text || record.colour || record.fontName || record.fontSize ||
                 record.fontColour || record.name || record.length || record.origin ||
                 record.relativePosition || record.winSize || record.expandedHeight);
}

TEST(StickieRecord, ReadsEveryKeyOfAWrittenRecord)
{
    const QVariantMap plist{
        {K::text, QStringLiteral("c2VjcmV0")},
        {K::visible, true},
        {K::colour, QStringLiteral("Blue")},
        {K::fontName, QStringLiteral("Serif")},
        {K::fontSize, 13.5},
        {K::fontColour, QByteArray("colour")},
        {K::name, QStringLiteral("20261212155230")},
        {K::length, qint64(6)},
        {K::origin, KeyedArchive::archivePoint({10, 20})},
        {K::relativePosition, KeyedArchive::archiveSize({0.25, 0.75})},
        {K::winSize, KeyedArchive::archiveSize({300, 200})},
        {K::collapsed, true},
        {K::expandedHeight, 180.5},
    };
    const StickieRecord record = StickieRecord::fromPlist(plist);
    EXPECT_EQ(record.text, QStringLiteral("c2VjcmV0"));
    EXPECT_TRUE(record.visible);
    EXPECT_EQ(record.colour, QStringLiteral("Blue"));
    EXPECT_EQ(record.fontName, QStringLiteral("Serif"));
    EXPECT_EQ(record.fontSize, 13.5f);
    EXPECT_EQ(record.fontColour, QByteArray("colour"));
    EXPECT_EQ(record.name, QStringLiteral("20261212155230"));
    EXPECT_EQ(record.length, 6);
    EXPECT_EQ(record.origin, QPointF(10, 20));
    EXPECT_EQ(record.relativePosition, QSizeF(0.25, 0.75));
    EXPECT_EQ(record.winSize, QSizeF(300, 200));
    EXPECT_TRUE(record.collapsed);
    EXPECT_EQ(record.expandedHeight, 180.5f);
}

TEST(StickieRecord, ValuesOfTheWrongTypeCountAsMissing)
{
    const QVariantMap plist{
        {K::text, qint64(5)},
        {K::colour, QByteArray("Blue")},
        {K::fontName, qint64(1)},
        {K::fontColour, QStringLiteral("red")},
        {K::name, qint64(20261212)},
        {K::length, QStringLiteral("6")},
        {K::origin, QStringLiteral("0,0")},
        {K::winSize, QByteArray("\x01\x02")},
    };
    const StickieRecord record = StickieRecord::fromPlist(plist);
    EXPECT_TRUE(record.hasText);
    EXPECT_FALSE(record.text);
    EXPECT_FALSE(record.colour || record.fontName || record.fontColour || record.length);
    EXPECT_TRUE(record.hasName);
    EXPECT_FALSE(record.name);
    EXPECT_EQ(record.storedName, QStringLiteral("20261212"));
    EXPECT_TRUE(record.hasOrigin && record.hasWinSize);
    EXPECT_FALSE(record.origin || record.winSize);
}

// Whatever a damaged file holds, every number the loader gets is finite and a screen's size.
TEST(StickieRecord, NumbersAreFiniteAndWithinAScreen)
{
    const double big = 1e308;
    const double limit = StickieRecord::maximumExtent;
    const struct {
        const char *what;
        double value;
        std::optional<float> expandedHeight;
        std::optional<float> fontSize;
    } cases[] = {
        {"huge", big, float(limit), StickieRecord::maximumFontSize},
        {"infinite", inf, std::nullopt, std::nullopt},
        {"not a number", notANumber, std::nullopt, std::nullopt},
        {"negative", -big, 0.0f, 0.0f},
        {"ordinary", 240.0, 240.0f, 240.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const StickieRecord record = StickieRecord::fromPlist({
            {K::expandedHeight, c.value},
            {K::fontSize, c.value},
            {K::origin, KeyedArchive::archivePoint({c.value, -c.value})},
            {K::winSize, KeyedArchive::archiveSize({c.value, c.value})},
            {K::relativePosition, KeyedArchive::archiveSize({c.value, 0.5})},
        });
        EXPECT_EQ(record.expandedHeight, c.expandedHeight);
        EXPECT_EQ(record.fontSize, c.fontSize);
        EXPECT_EQ(record.origin.has_value(), std::isfinite(c.value));
        EXPECT_EQ(record.winSize.has_value(), std::isfinite(c.value));
        EXPECT_EQ(record.relativePosition.has_value(), std::isfinite(c.value));
        if (record.origin) {
            EXPECT_LE(std::abs(record.origin->x()), limit);
            EXPECT_LE(std::abs(record.origin->y()), limit);
            EXPECT_LE(std::abs(record.winSize->width()), limit);
            EXPECT_LE(std::abs(record.relativePosition->width()), 3.0);
        }
    }
}

// Above and below exclude each other; a hand-made record asking for both keeps the note above.
TEST(StickieRecord, ReadsWhereTheWindowManagerKeepsTheNote)
{
    const struct {
        const char *what;
        QVariantMap plist;
        bool above, below, everywhere;
    } cases[] = {
        {"none of the keys", {}, false, false, false},
        {"below", {{K::keepBelow, true}}, false, true, false},
        {"above and below", {{K::keepAbove, true}, {K::keepBelow, true}}, true, false, false},
        {"everywhere", {{K::onAllWorkspaces, true}}, false, false, true},
        {"written as text", {{K::onAllWorkspaces, QStringLiteral("YES")}}, false, false, true},
        {"switched off",
         {{K::keepBelow, false}, {K::onAllWorkspaces, qint64(0)}},
         false,
         false,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const StickieRecord record = StickieRecord::fromPlist(c.plist);
        EXPECT_EQ(record.keepAbove, c.above);
        EXPECT_EQ(record.keepBelow, c.below);
        EXPECT_EQ(record.onAllWorkspaces, c.everywhere);
    }
}
