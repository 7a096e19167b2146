#pragma once

#include "store/NoteText.h"

#include <QString>
#include <QVariantMap>

// The one-line text by which the note browsers and the command line name a note: the start of
// its decrypted text with its line ends made spaces.
class NoteSummary
{
public:
    // Counted in UTF-16 code units, as every text length of a note is.
    static constexpr qsizetype maximumLength = 20;

    // "No text" when the record has no "text"; the empty string when the text does not decrypt.
    static QString forRecord(const QVariantMap &record, const NoteText::Decrypt &decrypt);
    // The summary of a decrypted text.
    static QString forText(const QString &plain);
};
