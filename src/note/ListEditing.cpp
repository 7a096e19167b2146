#include "ListEditing.h"

#include "LineMarkup.h"
#include "NoteText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace {

// Two blanks a level: a list nests in Markdown, and a small note keeps its width.
const QString levelIndent = QStringLiteral("  ");

// The first blocks of the lines the cursor or its selection touches; a selection ending at the
// very start of a line leaves that line out. A list marker stands only at a line's start, never
// at the start of a piece in the middle of a long line.
std::vector<QTextBlock> selectedBlocks(const QTextCursor &cursor)
{
    const QTextDocument *document = cursor.document();
    const QTextBlock first = NoteText::paragraphStart(document->findBlock(cursor.selectionStart()));
    QTextBlock last = document->findBlock(cursor.selectionEnd());
    if (cursor.hasSelection() && last.position() > first.position() &&
        cursor.selectionEnd() == last.position() && !NoteText::continuesParagraph(last))
        last = last.previous();
    last = NoteText::paragraphStart(last);
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = first; block.isValid(); block = NoteText::paragraphEnd(block).next()) {
        blocks.push_back(block);
        if (block == last)
            break;
    }
    return blocks;
}

// The characters of a line after its start, its pieces joined.
QString lineTextFrom(const QTextBlock &start, qsizetype offset)
{
    const QTextBlock end = NoteText::paragraphEnd(start);
    return NoteText::text(*start.document(), start.position() + int(offset),
                          end.position() + end.length() - 1);
}

bool allListItems(const std::vector<QTextBlock> &blocks)
{
    for (const QTextBlock &block : blocks) {
        if (!LineMarkup::parse(block.text()).isListItem())
            return false;
    }
    return true;
}

bool isBlankLine(const QTextBlock &start)
{
    return lineTextFrom(start, 0).trimmed().isEmpty();
}

} // namespace

bool ListEditing::continueList(QPlainTextEdit &view)
{
    QTextCursor cursor = view.textCursor();
    if (cursor.hasSelection())
        return false;
    const QTextBlock block = NoteText::paragraphStart(cursor.block());
    const QString line = block.text();
    const LineMarkup markup = LineMarkup::parse(line);
    if (!markup.isListItem() ||
        (cursor.block() == block && cursor.positionInBlock() < markup.contentStart))
        return false;
    cursor.beginEditBlock();
    if (lineTextFrom(block, markup.contentStart).trimmed().isEmpty()) {
        const QTextBlock end = NoteText::paragraphEnd(block);
        cursor.setPosition(block.position());
        cursor.setPosition(end.position() + end.length() - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        cursor.insertText(QStringLiteral("\n") + markup.nextItemPrefix(line));
    }
    cursor.endEditBlock();
    view.setTextCursor(cursor);
    view.ensureCursorVisible();
    return true;
}

namespace {

// Changes the start of every selected line, as one undo step, when each of them is an item.
template <typename Change> bool changeSelectedItems(QPlainTextEdit &view, Change change)
{
    const std::vector<QTextBlock> blocks = selectedBlocks(view.textCursor());
    if (!allListItems(blocks))
        return false;
    QTextCursor edit(view.document());
    edit.beginEditBlock();
    for (const QTextBlock &block : blocks)
        change(edit, block);
    edit.endEditBlock();
    return true;
}

} // namespace

bool ListEditing::indent(QPlainTextEdit &view)
{
    return changeSelectedItems(view, [](QTextCursor &edit, const QTextBlock &block) {
        edit.setPosition(block.position());
        edit.insertText(levelIndent);
    });
}

bool ListEditing::outdent(QPlainTextEdit &view)
{
    return changeSelectedItems(view, [](QTextCursor &edit, const QTextBlock &block) {
        const QString line = block.text();
        // One tab, or up to one level of blanks.
        const bool tab = line.startsWith(u'\t');
        qsizetype blanks = tab ? 1 : 0;
        while (!tab && blanks < levelIndent.size() && blanks < line.size() &&
               line.at(blanks) == u' ')
            ++blanks;
        if (blanks == 0)
            return;
        edit.setPosition(block.position());
        edit.setPosition(block.position() + int(blanks), QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    });
}

bool ListEditing::toggleCheckbox(const QTextBlock &block)
{
    const LineMarkup markup = LineMarkup::parse(block.text());
    if (!block.isValid() || !markup.isChecklistItem())
        return false;
    const int inside = block.position() + int(markup.checkbox) + 1;
    QTextCursor edit(block);
    edit.setPosition(inside);
    edit.setPosition(inside + 1, QTextCursor::KeepAnchor);
    edit.insertText(markup.ticked ? QStringLiteral(" ") : QStringLiteral("x"));
    return true;
}

bool ListEditing::toggleSelectedCheckboxes(QPlainTextEdit &view)
{
    const std::vector<QTextBlock> blocks = selectedBlocks(view.textCursor());
    QTextCursor edit(view.document());
    edit.beginEditBlock();
    bool toggled = false;
    for (const QTextBlock &block : blocks)
        toggled = toggleCheckbox(block) || toggled;
    edit.endEditBlock();
    return toggled;
}

void ListEditing::toggleChecklist(QPlainTextEdit &view)
{
    std::vector<QTextBlock> blocks = selectedBlocks(view.textCursor());
    // Of several lines, blank ones stay blank; a single line becomes an item even when blank.
    if (blocks.size() > 1)
        std::erase_if(blocks, isBlankLine);
    bool allItems = !blocks.empty();
    for (const QTextBlock &block : blocks)
        allItems = allItems && LineMarkup::parse(block.text()).isChecklistItem();
    QTextCursor edit(view.document());
    edit.beginEditBlock();
    for (const QTextBlock &block : blocks) {
        const QString line = block.text();
        const LineMarkup markup = LineMarkup::parse(line);
        if (allItems) {
            const qsizetype length = std::min<qsizetype>(4, line.size() - markup.checkbox);
            edit.setPosition(block.position() + int(markup.checkbox));
            edit.setPosition(block.position() + int(markup.checkbox + length),
                             QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        } else if (!markup.isChecklistItem()) {
            const bool inList = markup.marker == LineMarkup::Marker::Bullet ||
                                markup.marker == LineMarkup::Marker::Number;
            const qsizetype at = inList ? markup.contentStart : markup.indent;
            edit.setPosition(block.position() + int(at));
            edit.insertText(QStringLiteral("[ ] "));
        }
    }
    edit.endEditBlock();
}
