#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Decodes a byte stream that arrives in chunks of any size as UTF-8. A character split
// between two chunks is carried over to the next one, so reads that cut a character in two
// lose no text.
class Utf8ChunkDecoder
{
public:
    // The text of the chunk (with the bytes carried over from the last one in front);
    // nullopt when the chunk is not UTF-8, in which case nothing is carried over. Carried
    // bytes that the chunk does not continue are dropped alone.
    std::optional<QString> decode(const QByteArray &chunk);
    // Bytes held back for the next chunk: the start of a character not yet complete.
    QByteArray pending() const { return m_pending; }
    void reset() { m_pending.clear(); }

    // The length of the incomplete character at the end of bytes, 0 when there is none.
    static qsizetype incompleteTailLength(const QByteArray &bytes);
    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool isValid(const char *bytes, qsizetype length);

private:
    // Decodes bytes with no carry-over in front, holding back their incomplete tail.
    std::optional<QString> decodeWhole(QByteArray bytes);

    QByteArray m_pending;
};
