#include "platform/KeyedArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(KeyedArchiveTest, BytesFollowTheDocumentedLayout)
{
    // "NLKA", version 1, tag, then big-endian doubles: 1.5 = 3FF8..., -2 = C000...
    EXPECT_EQ(KeyedArchive::archivePoint(QPointF(1.5, -2.0)),
              "NLKA\x01P" + hex("3FF8000000000000C000000000000000"));
    EXPECT_EQ(KeyedArchive::archiveSize(QSizeF(0.25, 400.0)),
              "NLKA\x01S" + hex("3FD00000000000004079000000000000"));
    EXPECT_EQ(KeyedArchive::archiveColour(QColor::fromRgbF(1.0f, 0.0f, 1.0f, 0.0f)),
              "NLKA\x01"
              "C" +
                  hex("3FF0000000000000"
                      "0000000000000000"
                      "3FF0000000000000"
                      "0000000000000000"));
    EXPECT_EQ(KeyedArchive::archiveToken(QByteArray("\x00id", 3)),
              QByteArray("NLKA\x01T\x00id", 9));
}

TEST(KeyedArchiveTest, PointsAndSizesRoundTrip)
{
    const double values[] = {0.0,    -0.0,  1.0,
                             -1.5,   0.1,   123456.789,
                             1e-300, 1e300, std::numeric_limits<double>::denorm_min()};
    for (double x : values) {
        for (double y : values) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const auto point = KeyedArchive::unarchivePoint(KeyedArchive::archivePoint({x, y}));
            ASSERT_TRUE(point.has_value());
            EXPECT_EQ(point->x(), x);
            EXPECT_EQ(point->y(), y);
            const auto size = KeyedArchive::unarchiveSize(KeyedArchive::archiveSize({x, y}));
            ASSERT_TRUE(size.has_value());
            EXPECT_EQ(size->width(), x);
            EXPECT_EQ(size->height(), y);
        }
    }
}

TEST(KeyedArchiveTest, ColoursAndTokensRoundTrip)
{
    const QColor colours[] = {Qt::black,
                              Qt::white,
                              QColor(255, 128, 0),
                              QColor(10, 20, 30, 40),
                              QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.4f),
                              QColor::fromHsv(200, 100, 50)};
    for (const QColor &colour : colours) {
        SCOPED_TRACE(colour.name(QColor::HexArgb).toStdString());
        const auto back = KeyedArchive::unarchiveColour(KeyedArchive::archiveColour(colour));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->rgba64(), colour.rgba64());
    }
    for (const QByteArray &token : {QByteArray(), QByteArray("\x00\xff\x01", 3),
                                    QByteArray("NLKA\x01P", 6), QByteArray(5000, 't')})
        EXPECT_EQ(KeyedArchive::unarchiveToken(KeyedArchive::archiveToken(token)), token);
}

TEST(KeyedArchiveTest, ValuesThatCannotComeBackAreNotArchived)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(KeyedArchive::archivePoint(QPointF(nan, 0)).isEmpty());
    EXPECT_TRUE(KeyedArchive::archivePoint(QPointF(0, -inf)).isEmpty());
    EXPECT_TRUE(KeyedArchive::archiveSize(QSizeF(inf, 1)).isEmpty());
    EXPECT_TRUE(KeyedArchive::archiveColour(QColor()).isEmpty());
}

TEST(KeyedArchiveTest, RejectsBytesThatAreNotAnArchiveOfTheAskedKind)
{
    const QByteArray point = KeyedArchive::archivePoint({1, 2});
    const QByteArray colour = KeyedArchive::archiveColour(Qt::red);
    auto replaced = [](QByteArray bytes, qsizetype at, const QByteArray &with) {
        return bytes.replace(at, with.size(), with);
    };
    const QByteArray nan = hex("7FF8000000000000");
    const QByteArray inf = hex("7FF0000000000000");

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case pointCases[] = {
        {"empty", QByteArray()},
        {"magic only", QByteArray("NLKA")},
        {"header only", QByteArray("NLKA\x01P")},
        {"wrong magic", replaced(point, 0, "NLKB")},
        {"wrong version", replaced(point, 4, "\x02")},
        {"size tag", replaced(point, 5, "S")},
        {"unknown tag", replaced(point, 5, "Z")},
        {"one byte short", point.chopped(1)},
        {"one byte long", point + '\0'},
        {"NaN x", replaced(point, 6, nan)},
        {"infinite y", replaced(point, 14, inf)},
        {"a platform keyed archive", QByteArray("bplist00\xd4\x01\x02\x03\x04\x05\x06", 14)},
    };
    for (const Case &c : pointCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KeyedArchive::unarchivePoint(c.bytes).has_value());
    }

    const Case colourCases[] = {
        {"a point", point},
        {"red above 1", replaced(colour, 6, hex("3FF0000000000001"))},
        {"alpha below 0", replaced(colour, 30, hex("BF80000000000000"))},
        {"NaN green", replaced(colour, 14, nan)},
        {"three components", colour.chopped(8)},
    };
    for (const Case &c : colourCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KeyedArchive::unarchiveColour(c.bytes).has_value());
    }

    EXPECT_FALSE(KeyedArchive::unarchiveSize(point).has_value());
    EXPECT_FALSE(KeyedArchive::unarchiveToken(point).has_value());
    EXPECT_FALSE(
        KeyedArchive::unarchivePoint(KeyedArchive::archiveToken(point.mid(6))).has_value());
    EXPECT_FALSE(KeyedArchive::unarchiveToken(QByteArray("NLKA\x01")).has_value());
}

TEST(KeyedArchiveTest, ArbitraryBytesNeverCrash)
{
    std::mt19937 random(20261205);
    std::uniform_int_distribution<int> byte(0, 255);
    const QByteArray valid[] = {KeyedArchive::archivePoint({3, 4}),
                                KeyedArchive::archiveColour(Qt::blue),
                                KeyedArchive::archiveToken("abc")};
    for (int round = 0; round < 2000; ++round) {
        // Mostly mutated archives, so the checks past the header are reached too.
        QByteArray bytes = valid[round % 3];
        bytes.truncate(round % (bytes.size() + 1));
        if (!bytes.isEmpty())
            bytes[round % bytes.size()] = static_cast<char>(byte(random));
        for (int extra = round % 4; extra > 0; --extra)
            bytes.append(static_cast<char>(byte(random)));
        KeyedArchive::unarchivePoint(bytes);
        KeyedArchive::unarchiveSize(bytes);
        KeyedArchive::unarchiveToken(bytes);
        if (const auto colour = KeyedArchive::unarchiveColour(bytes)) {
            EXPECT_TRUE(colour->isValid());
        }
    }
}
