#pragma once

class QPlainTextEdit;
class QTextBlock;

// Edits of list and checklist items, each one step of the text view's undo.
class ListEditing
{
public:
    // Return in an item: the next item, or the end of the list on an empty one. False when the
    // cursor is in no item and Return should do what it always does.
    static bool continueList(QPlainTextEdit &view);
    // Tab and Shift+Tab on items: every selected line moves one level in or out. False when a
    // selected line is no item.
    static bool indent(QPlainTextEdit &view);
    static bool outdent(QPlainTextEdit &view);
    // Ticks or unticks the item by changing the one character inside its box.
    static bool toggleCheckbox(const QTextBlock &block);
    // Ctrl+Space: ticks or unticks the items of the selected lines.
    static bool toggleSelectedCheckboxes(QPlainTextEdit &view);
    // The Checklist command: the selected lines become checklist items, or plain lines again
    // when they all are items already.
    static void toggleChecklist(QPlainTextEdit &view);
};
