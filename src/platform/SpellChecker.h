#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A dictionary of one language, as the desktop's spell-checking layer provides it.
class SpellChecker
{
public:
    virtual ~SpellChecker() = default;

    virtual QString language() const = 0;
    virtual bool isMisspelt(QStringView word) = 0;
    // At most `count` replacements, the likeliest first.
    virtual QStringList suggestions(QStringView word, int count) = 0;
    // Kept in the user's own word list, for every later session too.
    virtual void addToDictionary(QStringView word) = 0;
    // Accepted until the application ends.
    virtual void ignore(QStringView word) = 0;
};
