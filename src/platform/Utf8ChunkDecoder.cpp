#include "Utf8ChunkDecoder.h"

#include <utility>

namespace {

// The number of bytes of the character that this lead byte begins; 0 for a byte that can
// begin no character.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The allowed range of the byte after the lead, which rules out overlong forms, surrogates
// and values above U+10FFFF.
bool secondByteFits(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return isContinuation(second);
    }
}

} // namespace

bool Utf8ChunkDecoder::isValid(const char *bytes, qsizetype length)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0;
    while (i < length) {
        const int needed = sequenceLength(data[i]);
        if (needed == 0 || i + needed > length)
            return false;
        if (needed > 1 && !secondByteFits(data[i], data[i + 1]))
            return false;
        for (int k = 2; k < needed; ++k) {
            if (!isContinuation(data[i + k]))
                return false;
        }
        i += needed;
    }
    return true;
}

qsizetype Utf8ChunkDecoder::incompleteTailLength(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    // A character is at most four bytes long, so its start is among the last three.
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char byte = data[size - back];
        if (isContinuation(byte))
            continue;
        const int needed = sequenceLength(byte);
        if (needed <= back)
            return 0;
        if (back >= 2 && !secondByteFits(byte, data[size - back + 1]))
            return 0;
        return back;
    }
    return 0;
}

std::optional<QString> Utf8ChunkDecoder::decode(const QByteArray &chunk)
{
    const QByteArray carried = std::exchange(m_pending, QByteArray());
    if (auto text = decodeWhole(carried + chunk))
        return text;
    // Bytes carried over that the chunk does not continue belong to the last chunk, whose
    // text has gone out already: only they are dropped, not this chunk's valid text.
    if (!carried.isEmpty())
        return decodeWhole(chunk);
    return std::nullopt;
}

std::optional<QString> Utf8ChunkDecoder::decodeWhole(QByteArray bytes)
{
    const qsizetype tail = incompleteTailLength(bytes);
    QByteArray pending = bytes.right(tail);
    bytes.chop(tail);
    if (!isValid(bytes.constData(), bytes.size()))
        return std::nullopt;
    m_pending = std::move(pending);
    return QString::fromUtf8(bytes);
}
