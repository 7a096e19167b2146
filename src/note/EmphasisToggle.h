#pragma once

#include <QString>

class QPlainTextEdit;

// Ctrl+B, Ctrl+I and Ctrl+Shift+X: wraps the selection in the markers of bold, italic or
// struck text, or takes them away when it is wrapped already; each one step of undo.
class EmphasisToggle
{
public:
    static const QString bold;   // "**"
    static const QString italic; // "*"
    static const QString struck; // "~~"

    static void toggle(QPlainTextEdit &view, const QString &marker);
};
