#include "StickieWindowController.h"

#include "note/FontName.h"
#include "note/NoteExport.h"

#include "NoteText.h"
#include "NoteTransparency.h"
#include "StickieBackgroundView.h"
#include "StickieWindow.h"
#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"

#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>

namespace {

constexpr qsizetype titleLength = 30;
constexpr double unfoldingHeight = 50.0;
constexpr qint64 defaultFontSize = 12;

// Getters never hand out a null string.
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The text view splits lines at CR LF, CR, LF and the paragraph separator alike.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The one kind of line end a text uses throughout; a line feed when it uses none or several.
QString uniformLineEnd(const QString &text)
{
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString end;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            end = text.mid(i++, 2);
        else if (text[i] == u'\r' || text[i] == u'\n' || text[i] == QChar::ParagraphSeparator)
            end = text[i];
        else
            continue;
        if (found.isEmpty())
            found = end;
        else if (found != end)
            return QStringLiteral("\n");
    }
    return found.isEmpty() ? QStringLiteral("\n") : found;
}

} // namespace

StickieWindowController::StickieWindowController(const QString &windowNibName)
    : m_windowNibName(windowNibName), m_textHolder(QStringLiteral(""))
{}

StickieWindowController::~StickieWindowController()
{
    if (!m_window)
        return;
    m_window->setDelegate(nullptr);
    m_window->hide();
    // The window may be inside one of its own event handlers when its note is dropped.
    m_window->deleteLater();
}

StickieWindow *StickieWindowController::window()
{
    if (!m_window) {
        m_window = new StickieWindow(this);
        textView = m_window->textView();
        windowDidLoad();
    }
    return m_window;
}

bool StickieWindowController::isWindowLoaded() const
{
    return !m_window.isNull();
}

void StickieWindowController::showWindow()
{
    StickieWindow *note = window();
    note->show();
    note->raise();
    note->activateWindow();
}

void StickieWindowController::windowDidLoad()
{
    m_loaded = true;
    setText(m_textHolder);
}

// --- getters ---

bool StickieWindowController::isWindowEdited() const
{
    return m_window && m_window->isDocumentEdited();
}

// Until the user changes it, the text is the one set, its line ends included; once changed,
// every line end takes the kind the set text used throughout (a line feed if it mixed them).
QString StickieWindowController::getText() const
{
    if (!textView)
        return QStringLiteral("");
    QString text = NoteText::text(*textView);
    if (!m_textAsSet)
        return nonNull(text);
    if (text == m_textAsShown)
        return *m_textAsSet;
    const QString lineEnd = uniformLineEnd(*m_textAsSet);
    if (lineEnd != QStringLiteral("\n"))
        text.replace(QLatin1Char('\n'), lineEnd);
    return nonNull(text);
}

qsizetype StickieWindowController::getTextCount() const
{
    return getText().length();
}

QString StickieWindowController::getColour() const
{
    return m_window ? nonNull(m_window->contentView()->colour()) : QStringLiteral("");
}

QString StickieWindowController::getFontName() const
{
    return textView ? nonNull(FontName::nameOf(textView->font())) : QStringLiteral("");
}

QVariant StickieWindowController::getFontSize() const
{
    if (textView && textView->font().pointSizeF() > 0)
        return QVariant(textView->font().pointSizeF());
    return QVariant(defaultFontSize);
}

QByteArray StickieWindowController::getFontColour() const
{
    if (!textView)
        return {};
    return KeyedArchive::archiveColour(textView->palette().color(QPalette::Active, QPalette::Text));
}

bool StickieWindowController::isCollapsed() const
{
    return m_window && m_window->isCollapsed();
}

float StickieWindowController::expandedHeight() const
{
    return m_window ? m_window->expandedHeight() : 0.0f;
}

// --- setters ---

void StickieWindowController::setFont(const QFont &font)
{
    if (textView)
        textView->setFont(font);
}

void StickieWindowController::setFontColour(const QByteArray &data)
{
    const std::optional<QColor> colour = KeyedArchive::unarchiveColour(data);
    if (!colour || !textView)
        return;
    QPalette palette = textView->palette();
    palette.setColor(QPalette::Text, *colour);
    textView->setPalette(palette);
}

void StickieWindowController::setText(const QString &text)
{
    if (text.isEmpty() && getText().isEmpty())
        return;
    if (!m_loaded) {
        m_textHolder = text;
        return;
    }
    {
        // Text put in by the program is not an edit of the user's.
        const QSignalBlocker blocker(textView.data());
        // Shaping the text is most of showing it. With the scroll bar out while it is set, a
        // text long enough to need the bar is laid out once, at the width it is shown at; a
        // text that needs none is short, and laid out again at little cost.
        textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        NoteText::setText(*textView, text);
        textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // A text that the view gives back just as it was set needs no copy kept beside it, and is
    // the text the title is made from.
    if (!text.isEmpty() && uniformLineEnd(text) == QStringLiteral("\n") &&
        NoteText::text(*textView) == text) {
        m_textAsSet.reset();
        m_textAsShown.clear();
        setWindowTitle(text);
        return;
    }
    m_textAsSet = text;
    m_textAsShown = withLineFeeds(text);
    setWindowTitle();
}

void StickieWindowController::setCollapsed(bool collapsed)
{
    window()->setCollapsed(collapsed);
}

void StickieWindowController::setExpandedHeight(float height)
{
    window()->setExpandedHeight(height);
}

bool StickieWindowController::isKeptAbove() const
{
    return m_window && m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void StickieWindowController::setKeptAbove(bool above)
{
    setStackingFlags(above, above ? false : isKeptBelow());
}

bool StickieWindowController::isKeptBelow() const
{
    return m_window && m_window->windowFlags().testFlag(Qt::WindowStaysOnBottomHint);
}

void StickieWindowController::setKeptBelow(bool below)
{
    setStackingFlags(below ? false : isKeptAbove(), below);
}

void StickieWindowController::setStackingFlags(bool above, bool below)
{
    StickieWindow *note = window();
    if (isKeptAbove() == above && isKeptBelow() == below)
        return;
    // Changing a flag hides a shown window; it comes back where it was.
    const bool shown = note->isVisible();
    const QRect geometry = note->geometry();
    Qt::WindowFlags flags = note->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    flags.setFlag(Qt::WindowStaysOnBottomHint, below);
    note->setWindowFlags(flags);
    if (shown) {
        note->setGeometry(geometry);
        note->show();
    }
}

bool StickieWindowController::isOnAllWorkspaces() const
{
    return m_window && m_window->desktopHints().onAllWorkspaces;
}

void StickieWindowController::setOnAllWorkspaces(bool everywhere)
{
    DesktopWindowHints::Hints hints = window()->desktopHints();
    hints.onAllWorkspaces = everywhere;
    window()->setDesktopHints(hints);
}

void StickieWindowController::setShownInTaskbar(bool shown)
{
    DesktopWindowHints::Hints hints = window()->desktopHints();
    hints.skipTaskbar = !shown;
    window()->setDesktopHints(hints);
}

// --- title and transparency ---

void StickieWindowController::setWindowTitle()
{
    setWindowTitle(getText());
}

void StickieWindowController::setWindowTitle(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString prefix = trimmed.left(titleLength);
    window()->setTitle(prefix.isEmpty() ? tr("No text") : prefix);
}

void StickieWindowController::updateWindowTransparency()
{
    if (window()->isActiveWindow())
        windowDidBecomeKey();
    else
        windowDidResignKey();
}

// --- window delegate ---

void StickieWindowController::windowDidBecomeKey()
{
    if (m_window)
        m_window->setWindowOpacity(1.0);
}

void StickieWindowController::windowDidResignKey()
{
    const float alpha = NoteTransparency::unfocusedAlpha(
        UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("nonFocusTransparency")));
    if (m_window)
        m_window->setWindowOpacity(static_cast<double>(alpha));
}

void StickieWindowController::windowDidResize()
{
    if (m_window && m_window->frame().height() > unfoldingHeight && m_window->isCollapsed())
        m_window->setCollapsed(false);
    if (m_window)
        m_window->setDocumentEdited(true);
}

void StickieWindowController::windowDidMove()
{
    if (m_window)
        m_window->setDocumentEdited(true);
}

void StickieWindowController::windowWillClose()
{
    if (m_window)
        m_window->setDocumentEdited(true);
}

void StickieWindowController::exportStickie(SavePanel &savePanel, Beeper &beeper,
                                            ExportFailed failed)
{
    const QString text = getText();
    if (text.isEmpty())
        return;
    // The panel opens once the menu action has returned; it exports the text as it is now.
    QTimer::singleShot(0, this, [&savePanel, &beeper, text, failed = std::move(failed)] {
        const auto failure = NoteExport::exportText(text, savePanel, beeper);
        if (failure && failed)
            failed(failure->path, failure->reason);
    });
}
