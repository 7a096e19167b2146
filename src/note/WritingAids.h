#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTextBlock>

#include <optional>

class NoteHighlighter;
class QMenu;
class QMouseEvent;
class QKeyEvent;
class QPlainTextEdit;
class QUrl;

// What a note's text view offers its writer beyond plain typing, on top of the same plain
// text: checkboxes to click, lists that go on by themselves, links to open, emphasis keys and
// spelling. It watches the view's events and leaves every other event to the view.
class WritingAids : public QObject
{
    Q_OBJECT
public:
    explicit WritingAids(QPlainTextEdit &view);

    NoteHighlighter &highlighter() const { return *m_highlighter; }
    // Open Link / Copy Link and the spelling of the word at `position` (viewport coordinates)
    // go first in the view's right-click menu.
    void addContextMenuActions(QMenu &menu, QPoint position);
    // The Checklist command.
    void toggleChecklist();
    // Where the box of a checklist item is drawn and clicked (viewport coordinates).
    std::optional<QRect> checkboxRect(const QTextBlock &block) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool viewportEvent(QEvent *event);
    bool keyPress(QKeyEvent *event);
    bool mousePress(QMouseEvent *event);
    void paintCheckboxes();
    // The block and the index in it of the character under a viewport point.
    std::optional<std::pair<QTextBlock, qsizetype>> characterAt(QPoint position) const;
    std::optional<QUrl> linkAt(QPoint position) const;
    void showLinkCursor(bool overLink);
    // Ctrl went down: a hand when the pointer is over a link.
    void showLinkCursorAtPointer();
    void addSpellingActions(QMenu &menu, QPoint position);

    QPlainTextEdit &m_view;
    NoteHighlighter *m_highlighter;
    bool m_linkCursorShown = false;
    bool m_swallowRelease = false;
};
