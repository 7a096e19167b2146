#pragma once

#include "NoteElement.h"

#include <optional>

// How two versions of one note meet. Every machine that meets the same two versions makes the
// same result, so machines that merge in any order end up holding the same notes.
class ElementMerge
{
public:
    enum class Order { same, localNewer, remoteNewer, concurrent };
    static Order compare(const ElementHistory &local, const ElementHistory &remote);

    struct Outcome {
        NoteElement element;
        // The losing side of concurrent edits, as a closed note of its own, so no text is lost.
        std::optional<NoteElement> keptCopy;
    };
    // Newer wins; of concurrent edits the later stamp wins and the other text is kept.
    static Outcome merge(const NoteElement &local, const NoteElement &remote);

    // The fresh name of a kept copy: made from the losing version alone, so every machine that
    // keeps it gives it the same name and the copies meet as one note.
    static QString keptCopyName(const NoteElement &loser);
};
