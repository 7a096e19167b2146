#include "app/ConsoleDisplay.h"
#include "platform/Utf8ChunkDecoder.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Feeds the chunks in order and collects what each one shows; "<dropped>" marks a drop.
std::vector<QString> shown(const std::vector<QByteArray> &chunks)
{
    ConsoleDisplay display;
    std::vector<QString> result;
    for (const QByteArray &chunk : chunks)
        result.push_back(display.textOfChunk(chunk).value_or(QStringLiteral("<dropped>")));
    return result;
}

const QByteArray euro = QByteArrayLiteral("\xE2\x82\xAC");     // 3 bytes
const QByteArray note = QByteArrayLiteral("\xF0\x9F\x97\x92"); // 4 bytes, outside the BMP

} // namespace

TEST(ConsoleChunks, CharactersSplitBetweenReadsAreCarriedOver)
{
    struct Case {
        const char *what;
        std::vector<QByteArray> chunks;
        std::vector<QString> expected;
    };
    const Case cases[] = {
        {"plain text", {"one line\n"}, {QStringLiteral("one line\n")}},
        {"two bytes split after the first",
         {QByteArray("gr\xC3"), QByteArray("\xBC\xC3\x9F")},
         {QStringLiteral("gr"), QStringLiteral("üß")}},
        {"three bytes split 1+2",
         {"a" + euro.left(1), euro.mid(1) + "b"},
         {QStringLiteral("a"), QStringLiteral("€b")}},
        {"three bytes split 2+1", {euro.left(2), euro.mid(2)}, {QString(), QStringLiteral("€")}},
        {"four bytes over three reads",
         {"x" + note.left(1), note.mid(1, 2), note.mid(3) + "y"},
         {QStringLiteral("x"), QString(), QStringLiteral("🗒y")}},
        {"NUL bytes are text", {QByteArray("a\0b", 3)}, {QString::fromUtf8("a\0b", 3)}},
        {"invalid byte drops its chunk only",
         {"before", QByteArray("bad \xFF byte"), "after"},
         {QStringLiteral("before"), QStringLiteral("<dropped>"), QStringLiteral("after")}},
        {"a lead byte not continued drops only itself, not the next chunk",
         {QByteArray("x\xE2"), "plain"},
         {QStringLiteral("x"), QStringLiteral("plain")}},
        {"a lead byte not continued, then a chunk split in a character of its own",
         {QByteArray("x\xF0\x9F"), "ok" + euro.left(1), euro.mid(1)},
         {QStringLiteral("x"), QStringLiteral("ok"), QStringLiteral("€")}},
        {"a lead byte not continued, then a chunk that is no UTF-8 either",
         {QByteArray("x\xE2"), QByteArray("\xFF"), "after"},
         {QStringLiteral("x"), QStringLiteral("<dropped>"), QStringLiteral("after")}},
        {"overlong form is not UTF-8", {QByteArray("\xC0\xAF")}, {QStringLiteral("<dropped>")}},
        {"surrogate is not UTF-8", {QByteArray("\xED\xA0\x80")}, {QStringLiteral("<dropped>")}},
        {"above U+10FFFF is not UTF-8",
         {QByteArray("\xF4\x90\x80\x80")},
         {QStringLiteral("<dropped>")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.chunks), c.expected) << c.what;
}

TEST(ConsoleChunks, InvalidTailIsNotMistakenForASplitCharacter)
{
    // A lead byte whose second byte cannot follow it is not the start of a character.
    EXPECT_EQ(Utf8ChunkDecoder::incompleteTailLength(QByteArray("ab\xE0\x80")), 0);
    EXPECT_EQ(Utf8ChunkDecoder::incompleteTailLength(QByteArray("ab\xE0\xA0")), 2);
    EXPECT_EQ(Utf8ChunkDecoder::incompleteTailLength(euro), 0);
    EXPECT_EQ(Utf8ChunkDecoder::incompleteTailLength(QByteArray()), 0);
}

TEST(ConsoleChunks, AnyMarkerDropsTheWholeChunkExactlyAsWritten)
{
    struct Case {
        QByteArray chunk;
        bool dropped;
    };
    const Case cases[] = {
        {"first line\nsecond: HTTP load failed for x\n", true},
        {"extractOptions: at the start", true},
        {"mid Failed to connect mid", true},
        {"[BoringSSL] handshake", true},
        {"TIC TCP Conn Failed [3:0x1]", true},
        {"SPDY protocol error", true},
        {"http load failed", false},
        {"HTTP Load Failed", false},
        {"failed to connect", false},
        {"[boringssl]", false},
        {"extractOptions", false}, // without its colon
        {"HTTP load\nfailed", false},
    };
    for (const Case &c : cases) {
        ConsoleDisplay display;
        EXPECT_EQ(!display.textOfChunk(c.chunk).has_value(), c.dropped) << c.chunk.constData();
    }
    EXPECT_EQ(ConsoleDisplay::markers().size(), 6);
}

TEST(ConsoleChunks, AMarkerSplitAcrossChunksIsNotFound)
{
    // The filter works on chunks as read, not on lines.
    EXPECT_EQ(shown({"HTTP load ", "failed\n"}),
              (std::vector<QString>{QStringLiteral("HTTP load "), QStringLiteral("failed\n")}));
}
