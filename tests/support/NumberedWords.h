#pragma once

#include <QString>

// A text of length characters made of numbered words, so that no two places of it look alike.
inline QString numberedWords(qsizetype length)
{
    QString text;
    for (int n = 0; text.size() < length; ++n)
        text += QStringLiteral("w%1 ").arg(n);
    return text.left(length);
}
