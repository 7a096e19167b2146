/*
 * Gives a plain-text note view its editing aids by filtering events of the view and of its
 * viewport. Key presses on the view go to list editing and emphasis toggles; viewport paints first
 * refresh the highlighter's formats and then draw checkbox pictures; viewport presses tick
 * checkboxes or open Ctrl-clicked links. characterAt turns a point into a block and a character
 * index, and checkbox hit tests, link lookup and the spelling menu entries all start from it.
 * m_swallowRelease carries a handled press over to its release, and m_linkCursorShown keeps the
 * viewport cursor from being set again when nothing changed.
 */
#include "WritingAids.h"

#include "EmphasisToggle.h"
#include "LineMarkup.h"
#include "LinkFinder.h"
#include "ListEditing.h"
#include "NoteHighlighter.h"
#include "NoteText.h"
#include "NoteTextView.h"
#include "WritingSettings.h"
#include "platform/SpellChecker.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace {

constexpr int suggestionCount = 5;

// The colours a style may draw with, as part of a picture's name. A note's view keeps its
// palette, so the name is made once for all the boxes it paints.
QString paletteName(const QPalette &palette)
{
    // Only the last palette is remembered, so views with different palettes that paint in turn
    // rebuild the name each time.
    static qint64 lastPalette = 0;
    static QString lastName;
    if (palette.cacheKey() == lastPalette)
        return lastName;
    QString name;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QColor colour =
                palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role));
            // Each colour becomes its 64-bit RGBA value in base 36, so the name holds one dash-led
            // entry per colour group and role.
            name += u'-' + QString::number(quint64(colour.rgba64()), 36);
        }
    }
    lastPalette = palette.cacheKey();
    lastName = name;
    return name;
}

// A checkbox as the style draws it, drawn once for all notes: a style strokes its outline, and
// the first stroke on a window keeps the stroker's buffers with that window for good.
QPixmap checkboxPixmap(const QStyleOptionButton &option, const QWidget &widget, qreal pixelRatio)
{
    // Style name, size, pixel ratio, check state and palette all go into the key, so a change to
    // any of them draws and caches a new picture.
    const QString key = QStringLiteral("notelark-checkbox-%1-%2-%3-%4-%5")
                            .arg(widget.style()->name())
                            .arg(option.rect.width())
                            .arg(option.rect.height())
                            .arg(pixelRatio)
                            .arg(int(option.state)) +
                        paletteName(option.palette);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // The pixmap is sized in device pixels: a 12×12 box at pixel ratio 2 gives 24×24 pixels, which
    // painting at ratio 2 shows as 12×12 again.
    pixmap = QPixmap(option.rect.size() * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    // The style draws at option.rect, which is in viewport coordinates; moving it to the origin
    // puts the box inside the pixmap.
    QStyleOptionButton atOrigin = option;
    atOrigin.rect.moveTopLeft(QPoint(0, 0));
    QPainter painter(&pixmap);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &atOrigin, &painter, &widget);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

// Parented to the view, so it is deleted with it. Mouse tracking sends moves without a button
// held, which the Ctrl-hover link cursor needs.
WritingAids::WritingAids(QPlainTextEdit &view)
    : QObject(&view), m_view(view), m_highlighter(new NoteHighlighter(view))
{
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
    view.viewport()->setMouseTracking(true);
    connect(&WritingSettings::instance(), &WritingSettings::changed, m_highlighter,
            &NoteHighlighter::invalidate);
}

bool WritingAids::eventFilter(QObject *watched, QEvent *event)
{
    // While the view is being destroyed it is a text view no more and must not be called; its
    // type is asked through the parent, which is the view seen as an object.
    if (!parent()->metaObject()->inherits(&QPlainTextEdit::staticMetaObject))
        return false;
    // Paint and mouse events arrive at the viewport, not at the view itself.
    if (watched == m_view.viewport())
        return viewportEvent(event);
    if (watched != &m_view)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control)
            showLinkCursor(false);
        return false;
    // A new font or palette changes how formats look, so the highlighter starts over.
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        m_highlighter->invalidate();
        return false;
    default:
        return false;
    }
}

bool WritingAids::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    // Returning false lets the view paint its text after the boxes, on top of them.
    case QEvent::Paint:
        // Formats first, so that this paint already shows them; the boxes go under the text.
        m_highlighter->highlightVisibleBlocks();
        paintCheckboxes();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        // The press of this click was already handled (a link opened or a box ticked); eating the
        // release keeps the view from acting on half a click.
        if (m_swallowRelease) {
            m_swallowRelease = false;
            return true;
        }
        return false;
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        showLinkCursor(move->modifiers().testFlag(Qt::ControlModifier) &&
                       linkAt(move->position().toPoint()));
        return false;
    }
    case QEvent::Leave:
        showLinkCursor(false);
        return false;
    default:
        return false;
    }
}

bool WritingAids::keyPress(QKeyEvent *event)
{
    // Keypad and group-switch bits are dropped so that, for example, the keypad's Enter still
    // counts as Enter without modifiers.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const int key = event->key();
    // The event of the Ctrl key itself may not count Ctrl among its modifiers yet.
    if (key == Qt::Key_Control) {
        showLinkCursorAtPointer();
        return false;
    }
    // A read-only view gets no editing keys; the Ctrl press above still shows the link cursor.
    if (m_view.isReadOnly())
        return false;
    // The helper's result decides whether the view still receives the key itself.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier)
        return ListEditing::continueList(m_view);
    if (key == Qt::Key_Tab && modifiers == Qt::NoModifier)
        return ListEditing::indent(m_view);
    if (key == Qt::Key_Backtab)
        return ListEditing::outdent(m_view);
    // Ctrl+Space is always consumed, whether or not the selection held any checkbox.
    if (key == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        ListEditing::toggleSelectedCheckboxes(m_view);
        return true;
    }
    const QString *marker = nullptr;
    if (key == Qt::Key_B && modifiers == Qt::ControlModifier)
        marker = &EmphasisToggle::bold;
    else if (key == Qt::Key_I && modifiers == Qt::ControlModifier)
        marker = &EmphasisToggle::italic;
    else if (key == Qt::Key_X && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        marker = &EmphasisToggle::struck;
    if (!marker)
        return false;
    EmphasisToggle::toggle(m_view, *marker);
    return true;
}

bool WritingAids::mousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint position = event->position().toPoint();
    // A Ctrl-press away from a link is left to the view, as an ordinary click.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        const std::optional<QUrl> link = linkAt(position);
        if (!link)
            return false;
        QDesktopServices::openUrl(*link);
        m_swallowRelease = true;
        return true;
    }
    // Boxes are drawn only while formatting is shown, so only then can a click tick one.
    if (!WritingSettings::instance().showsFormatting() || m_view.isReadOnly())
        return false;
    const std::optional<std::pair<QTextBlock, qsizetype>> at = characterAt(position);
    if (!at)
        return false;
    const std::optional<QRect> box = checkboxRect(at->first);
    if (!box || !box->contains(position))
        return false;
    // The second click of a double click arrives as a press and then as a double click; the
    // press ticks, the double click must not tick again.
    if (event->type() == QEvent::MouseButtonPress)
        ListEditing::toggleCheckbox(at->first);
    m_swallowRelease = true;
    return true;
}

std::optional<QRect> WritingAids::checkboxRect(const QTextBlock &block) const
{
    // A piece of a long paragraph starts no line, and so no checklist item.
    if (NoteText::continuesParagraph(block))
        return std::nullopt;
    const LineMarkup markup = LineMarkup::parse(block.text());
    if (!markup.isChecklistItem())
        return std::nullopt;
    // Cursor rects before the box's first character and after its third mark the left and right
    // edges of the three characters.
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + int(markup.checkbox));
    const QRect open = m_view.cursorRect(cursor);
    cursor.setPosition(block.position() + int(markup.checkbox) + 3);
    const QRect close = m_view.cursorRect(cursor);
    // The three characters of the box, as one square in their middle.
    const int side = std::min(open.height(), std::max(close.left() - open.left(), 1)) - 2;
    // Different tops mean the three characters wrapped onto two lines, so no square is drawn.
    if (side <= 0 || close.top() != open.top())
        return std::nullopt;
    const int middle = (open.left() + close.left()) / 2;
    return QRect(middle - side / 2, open.top() + (open.height() - side) / 2, side, side);
}

void WritingAids::paintCheckboxes()
{
    if (!WritingSettings::instance().showsFormatting())
        return;
    QWidget *viewport = m_view.viewport();
    QPainter painter(viewport);
    // Starts with the block at the viewport's top-left and walks down until a block's first line
    // begins below the viewport.
    QTextBlock block = m_view.cursorForPosition(QPoint(0, 0)).block();
    for (; block.isValid(); block = block.next()) {
        // Hidden blocks have no line on screen and are skipped.
        if (!block.isVisible())
            continue;
        const QRect line = m_view.cursorRect(QTextCursor(block));
        if (line.top() > viewport->height())
            break;
        const std::optional<QRect> box = checkboxRect(block);
        if (!box)
            continue;
        QStyleOptionButton option;
        option.initFrom(&m_view);
        option.rect = *box;
        option.state |=
            LineMarkup::parse(block.text()).ticked ? QStyle::State_On : QStyle::State_Off;
        painter.drawPixmap(box->topLeft(),
                           checkboxPixmap(option, m_view, viewport->devicePixelRatioF()));
    }
}

// Returns the block and the index in its text of the character under the point, or nothing when
// the point is off the caret's line or past either end of the text.
std::optional<std::pair<QTextBlock, qsizetype>> WritingAids::characterAt(QPoint position) const
{
    QTextCursor cursor = m_view.cursorForPosition(position);
    // A NoteTextView may name another position for a point in a row that several pieces share; it
    // replaces the plain hit test.
    if (const auto *view = qobject_cast<const NoteTextView *>(&m_view)) {
        if (const std::optional<int> shared = view->positionInSharedRow(position))
            cursor.setPosition(*shared);
    }
    const QRect caret = m_view.cursorRect(cursor);
    if (position.y() < caret.top() || position.y() > caret.bottom())
        return std::nullopt;
    // The cursor lands between two characters, the nearer edge of the one under the point.
    qsizetype index = cursor.positionInBlock();
    // Example: a click just left of a caret at index 4 lies on character 3; a click at or right of
    // it lies on character 4.
    if (position.x() < caret.left())
        --index;
    const QTextBlock block = cursor.block();
    if (index < 0 || index >= block.text().size())
        return std::nullopt;
    return std::make_pair(block, index);
}

std::optional<QUrl> WritingAids::linkAt(QPoint position) const
{
    if (!WritingSettings::instance().showsFormatting())
        return std::nullopt;
    const auto at = characterAt(position);
    if (!at)
        return std::nullopt;
    // A link may run across piece breaks, so it is sought in the joined text, with the index
    // shifted by the length of the text before the block.
    const NoteText::RunsAcrossBreaks runs = NoteText::runsAcrossBreaks(at->first);
    const std::optional<LinkFinder::Link> link =
        LinkFinder::at(runs.around(at->first.text()), runs.before.size() + at->second);
    if (!link)
        return std::nullopt;
    return link->url;
}

void WritingAids::showLinkCursor(bool overLink)
{
    if (overLink == m_linkCursorShown)
        return;
    m_linkCursorShown = overLink;
    m_view.viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void WritingAids::showLinkCursorAtPointer()
{
    // The pointer's place is read now, since a Ctrl press carries no position; outside the
    // viewport no hand is shown.
    const QPoint position = m_view.viewport()->mapFromGlobal(QCursor::pos());
    showLinkCursor(m_view.viewport()->rect().contains(position) && linkAt(position));
}

void WritingAids::toggleChecklist()
{
    ListEditing::toggleChecklist(m_view);
}

void WritingAids::addContextMenuActions(QMenu &menu, QPoint position)
{
    // With an empty menu this is null, and inserting before null appends.
    QAction *first = menu.actions().value(0);
    const std::optional<QUrl> link = linkAt(position);
    if (link) {
        auto *open = new QAction(tr("Open Link"), &menu);
        connect(open, &QAction::triggered, &menu,
                [url = *link] { QDesktopServices::openUrl(url); });
        auto *copy = new QAction(tr("Copy Link"), &menu);
        // An e-mail address is copied as it is written.
        const QString text =
            link->scheme() == QStringLiteral("mailto") ? link->path() : link->toString();
        connect(copy, &QAction::triggered, &menu,
                [text] { QApplication::clipboard()->setText(text); });
        menu.insertAction(first, open);
        menu.insertAction(first, copy);
        menu.insertSeparator(first);
    }
    addSpellingActions(menu, position);
}

void WritingAids::addSpellingActions(QMenu &menu, QPoint position)
{
    // Nothing is added without a spell checker, off the text, or in a read-only view.
    SpellChecker *spelling = WritingSettings::instance().spellChecker();
    const auto at = characterAt(position);
    if (!spelling || !at || m_view.isReadOnly())
        return;
    const QTextBlock block = at->first;
    // A word that a piece break runs through is one word, mended whole.
    const NoteText::RunsAcrossBreaks runs = NoteText::runsAcrossBreaks(block);
    const QString line = runs.around(block.text());
    const qsizetype clicked = runs.before.size() + at->second;
    for (const NoteHighlighter::Word &word : NoteHighlighter::misspeltWords(line, *spelling)) {
        // Only the misspelt word under the click gets entries; the loop returns after the first
        // match.
        if (clicked < word.start || clicked >= word.start + word.length)
            continue;
        const QString text = line.mid(word.start, word.length);
        QAction *first = menu.actions().value(0);
        // Word bounds are turned into document positions now, so each action replaces the same
        // range when triggered.
        const int start = NoteText::positionAcrossBreaks(block, runs, word.start);
        const int end = NoteText::positionAcrossBreaks(block, runs, word.start + word.length);
        for (const QString &suggestion : spelling->suggestions(text, suggestionCount)) {
            auto *replace = new QAction(suggestion, &menu);
            // The menu is the connection's context, so these connections go when the menu is
            // deleted.
            connect(replace, &QAction::triggered, &menu, [this, start, end, suggestion] {
                QTextCursor cursor(m_view.document());
                cursor.setPosition(start);
                cursor.setPosition(end, QTextCursor::KeepAnchor);
                NoteText::insert(cursor, suggestion);
            });
            menu.insertAction(first, replace);
        }
        auto *add = new QAction(tr("Add to Dictionary"), &menu);
        connect(add, &QAction::triggered, &menu, [spelling, text] {
            spelling->addToDictionary(text);
            WritingSettings::instance().refresh();
        });
        auto *ignore = new QAction(tr("Ignore"), &menu);
        connect(ignore, &QAction::triggered, &menu, [spelling, text] {
            spelling->ignore(text);
            WritingSettings::instance().refresh();
        });
        menu.insertAction(first, add);
        menu.insertAction(first, ignore);
        menu.insertSeparator(first);
        return;
    }
}
