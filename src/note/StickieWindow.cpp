#include "StickieWindow.h"

#include "ColourPalette.h"
#include "FoldGeometry.h"
#include "ShapedTextLayout.h"
#include "StickieBackgroundView.h"
#include "StickieWindowController.h"
#include "WritingAids.h"
#include "platform/ScreenGeometry.h"
#include "ui_Stickie.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QSizeGrip>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int titleStripHeight = 22;
constexpr int minimumNoteWidth = 80;
// Leaves a rim of background around the text, where a double click reaches the background.
constexpr int textMargin = 6;
constexpr int frameAnimationMilliseconds = 150;
// How close to an edge a press starts a resize rather than a move or a click.
constexpr int resizeGrabMargin = 4;

Qt::CursorShape cursorForEdges(Qt::Edges edges)
{
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

} // namespace

bool StickieWindow::s_animationsEnabled = true;

// Dialogs and browsers follow the desktop's light or dark palette; a note is paper of its own
// colour, so its text stays dark on it (until the user picks a text colour) whatever the
// desktop's palette is now or becomes. Under a light desktop palette those are the desktop's
// own colours, and the note takes no palette of its own, which each of its widgets would copy.
void StickieWindow::keepNoteColours()
{
    QPalette note = palette();
    // A note is never disabled; that group stays the desktop's.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText,
                                               QPalette::ButtonText, QPalette::PlaceholderText})
            note.setColor(group, role,
                          role == QPalette::PlaceholderText ? QColor(0, 0, 0, 128) : Qt::black);
    }
    if (note != palette())
        setPalette(note);
}

StickieWindow::StickieWindow(StickieWindowController *delegate, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::Stickie>()),
      m_delegate(delegate)
{
    m_ui->setupUi(this);
    keepNoteColours();
    setMinimumSize(minimumNoteWidth, titleStripHeight);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &StickieWindow::showWindowMenu);

    m_ui->titleStrip->setAutoFillBackground(false);
    // Every widget that reaches an edge of the window passes its presses there to the resize.
    for (QWidget *edgeWidget :
         {m_ui->titleStrip, static_cast<QWidget *>(m_ui->contentView), m_ui->body}) {
        edgeWidget->installEventFilter(this);
        edgeWidget->setMouseTracking(true);
    }
    connect(m_ui->closeButton, &QAbstractButton::clicked, this, &QWidget::close);

    ShapedTextLayout::install(*m_ui->textView);
    m_writingAids = new WritingAids(*m_ui->textView);
    // The note's colour shows through the text view.
    m_ui->textView->viewport()->setAutoFillBackground(false);
    m_ui->textView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->textView, &QWidget::customContextMenuRequested, this,
            &StickieWindow::showTextViewMenu);
    connect(m_ui->textView, &QPlainTextEdit::textChanged, this, &StickieWindow::textDidChange);

    layOutContent();
    m_lastGeometry = geometry();
    m_title = windowTitle();
}

StickieWindow::~StickieWindow() = default;

QPlainTextEdit *StickieWindow::textView() const
{
    return m_ui->textView;
}
StickieBackgroundView *StickieWindow::contentView() const
{
    return m_ui->contentView;
}
QWidget *StickieWindow::body() const
{
    return m_ui->body;
}
QLabel *StickieWindow::titleField() const
{
    return m_ui->titleField;
}
QWidget *StickieWindow::titleStrip() const
{
    return m_ui->titleStrip;
}

void StickieWindow::setFrameAnimationsEnabled(bool enabled)
{
    s_animationsEnabled = enabled;
}

void StickieWindow::setTitle(const QString &title)
{
    m_title = title;
    // Qt takes "[*]" for its modified marker; a doubled one stands for the text itself.
    QString escaped = title;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(escaped);
}

void StickieWindow::textDidChange()
{
    setDocumentEdited(true);
}

// --- folding ---

void StickieWindow::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    if (collapsed) {
        titleField()->setText(title());
        titleField()->show();
    } else {
        titleField()->hide();
    }
}

void StickieWindow::zoom()
{
    // A hidden window has not laid out its last resize yet.
    layOutContent();
    const double bodyHeight = body() ? body()->height() : 0.0;
    const QRectF current = frame();
    if (m_collapsed) {
        titleField()->hide();
        titleField()->setText(QStringLiteral(""));
        setFrame(FoldGeometry::unfoldedFrame(current, bodyHeight, m_expandedContentViewHeight),
                 true, true);
        m_collapsed = false;
    } else {
        const FoldGeometry::Fold fold = FoldGeometry::foldedFrame(current, bodyHeight);
        m_expandedContentViewHeight = fold.expandedHeight;
        setFrame(fold.frame, true, true);
        m_collapsed = true;
        titleField()->setText(title());
        titleField()->show();
    }
}

// --- frame ---

QRectF StickieWindow::frame() const
{
    return ScreenGeometry::toBottomLeft(geometry());
}

void StickieWindow::setFrame(const QRectF &frame, bool display, bool animate)
{
    Q_UNUSED(display) // Qt repaints changed windows by itself.
    const QRect target = ScreenGeometry::toTopLeft(frame);
    if (m_animation)
        m_animation->stop();
    if (!(animate && s_animationsEnabled && isVisible())) {
        setGeometry(target);
        // A hidden window hears of its move and resize only when shown; the delegate is told
        // now, as the change is made, so that a flag lowered after placing the window stays
        // down.
        if (!isVisible()) {
            reportMove();
            reportResize();
        }
        return;
    }
    if (!m_animation) {
        m_animation = new QPropertyAnimation(this, "geometry", this);
        m_animation->setDuration(frameAnimationMilliseconds);
        // The delegate hears of the frame change once, when it is complete, as it would of an
        // unanimated one; the steps in between would unfold a note that is being folded.
        connect(m_animation, &QPropertyAnimation::finished, this, [this] {
            reportMove();
            reportResize();
        });
    }
    m_animation->setStartValue(geometry());
    m_animation->setEndValue(target);
    m_animation->start();
}

void StickieWindow::setFrameOrigin(QPointF origin)
{
    QRectF moved = frame();
    moved.moveTo(origin);
    setFrame(moved, true, false);
}

bool StickieWindow::isAnimatingFrame() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

// --- events ---

void StickieWindow::reportMove()
{
    const QPoint position = geometry().topLeft();
    if (isAnimatingFrame() || position == m_lastGeometry.topLeft())
        return;
    m_lastGeometry.moveTopLeft(position);
    if (m_delegate)
        m_delegate->windowDidMove();
}

void StickieWindow::reportResize()
{
    const QSize size = geometry().size();
    if (isAnimatingFrame() || size == m_lastGeometry.size())
        return;
    m_lastGeometry.setSize(size);
    if (m_delegate)
        m_delegate->windowDidResize();
}

void StickieWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    reportMove();
}

void StickieWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutContent();
    reportResize();
}

void StickieWindow::closeEvent(QCloseEvent *event)
{
    if (m_delegate)
        m_delegate->windowWillClose();
    event->accept();
}

void StickieWindow::setDesktopHints(DesktopWindowHints::Hints hints)
{
    if (hints == m_desktopHints)
        return;
    const bool leavingAllWorkspaces = m_desktopHints.onAllWorkspaces && !hints.onAllWorkspaces;
    m_desktopHints = hints;
    if (isVisible())
        DesktopWindowHints::request(*this, hints, leavingAllWorkspaces);
}

void StickieWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Not mapped yet: the window manager reads these as it takes the window on.
    DesktopWindowHints::writeBeforeMapping(*this, m_desktopHints);
    if (QWindow *handle = windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
        m_requestHintsWhenExposed = true;
    }
}

void StickieWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        keepNoteColours();
    if (event->type() != QEvent::ActivationChange || !m_delegate)
        return;
    if (isActiveWindow())
        m_delegate->windowDidBecomeKey();
    else
        m_delegate->windowDidResignKey();
}

bool StickieWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && watched) {
        if (event->type() == QEvent::Expose && m_requestHintsWhenExposed &&
            windowHandle()->isExposed()) {
            m_requestHintsWhenExposed = false;
            DesktopWindowHints::request(*this, m_desktopHints);
        }
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != m_ui->titleStrip && widget != contentView() && widget != body()))
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                       type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (mouse && edgeMouseEvent(widget, type, static_cast<QMouseEvent *>(event)))
        return true;
    if (widget != m_ui->titleStrip)
        return false;
    if (type == QEvent::Paint) {
        paintTitleStrip();
        return false;
    }
    return mouse && titleStripMouseEvent(type, static_cast<QMouseEvent *>(event));
}

Qt::Edges StickieWindow::edgesAt(QPoint windowPosition) const
{
    Qt::Edges edges;
    if (windowPosition.x() < resizeGrabMargin)
        edges |= Qt::LeftEdge;
    else if (windowPosition.x() >= width() - resizeGrabMargin)
        edges |= Qt::RightEdge;
    if (windowPosition.y() < resizeGrabMargin)
        edges |= Qt::TopEdge;
    else if (windowPosition.y() >= height() - resizeGrabMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

bool StickieWindow::edgeMouseEvent(QWidget *watched, QEvent::Type type, QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_resizing) {
        if (type == QEvent::MouseMove) {
            if (event->buttons() & Qt::LeftButton)
                resizeByHand(global);
            return true;
        }
        // A release ends the resize; so does a press, should the release have gone astray.
        m_resizing = false;
        watched->releaseMouse();
        if (type == QEvent::MouseButtonRelease)
            return true;
    }
    const Qt::Edges edges = edgesAt(watched->mapTo(this, event->position().toPoint()));
    switch (type) {
    case QEvent::MouseButtonPress:
        // The press still reaches the widget below, so clicks and double clicks at an edge do
        // what they do elsewhere; only a drag resizes.
        m_resizeEdges = event->button() == Qt::LeftButton ? edges : Qt::Edges();
        m_resizeStartGeometry = geometry();
        m_resizeStartPosition = global;
        return false;
    case QEvent::MouseMove:
        if (event->buttons() == Qt::NoButton) {
            if (edges)
                watched->setCursor(cursorForEdges(edges));
            else
                watched->unsetCursor();
            return false;
        }
        if (!m_resizeEdges || !(event->buttons() & Qt::LeftButton) ||
            global == m_resizeStartPosition)
            return false;
        // The window manager resizes the window itself where it can; elsewhere (no window
        // manager, offscreen) the window follows the pointer by hand.
        if (windowHandle() && windowHandle()->startSystemResize(m_resizeEdges)) {
            m_resizeEdges = {};
            return true;
        }
        m_resizing = true;
        // The pointer soon leaves the widget it was pressed on, or the window itself.
        watched->grabMouse();
        resizeByHand(global);
        return true;
    default:
        m_resizeEdges = {};
        return false;
    }
}

void StickieWindow::resizeByHand(QPoint globalPosition)
{
    const QPoint delta = globalPosition - m_resizeStartPosition;
    QRect target = m_resizeStartGeometry;
    const QSize least = minimumSize();
    if (m_resizeEdges & Qt::LeftEdge)
        target.setLeft(std::min(target.left() + delta.x(), target.right() + 1 - least.width()));
    if (m_resizeEdges & Qt::RightEdge)
        target.setRight(std::max(target.right() + delta.x(), target.left() + least.width() - 1));
    if (m_resizeEdges & Qt::TopEdge)
        target.setTop(std::min(target.top() + delta.y(), target.bottom() + 1 - least.height()));
    if (m_resizeEdges & Qt::BottomEdge)
        target.setBottom(std::max(target.bottom() + delta.y(), target.top() + least.height() - 1));
    setGeometry(target);
}

// The strip follows the background's colour at every paint, so a recoloured note needs no
// more than a repaint.
void StickieWindow::paintTitleStrip()
{
    QPainter painter(m_ui->titleStrip);
    const QRect strip = m_ui->titleStrip->rect();
    painter.fillRect(strip, ColourPalette::titleStripColourForName(contentView()->colour()));
    if (m_unsavedReason.isEmpty())
        return;
    // A red band along the strip's bottom edge, seen on every colour and even when folded.
    const int band = std::max(2, strip.height() / 4);
    painter.fillRect(QRect(strip.left(), strip.bottom() - band + 1, strip.width(), band),
                     QColor(200, 30, 30));
}

void StickieWindow::setUnsavedReason(const QString &reason)
{
    if (reason == m_unsavedReason)
        return;
    m_unsavedReason = reason;
    m_ui->titleStrip->setToolTip(reason.isEmpty() ? QString() : tr("Not saved: %1").arg(reason));
    m_ui->titleStrip->update();
}

bool StickieWindow::titleStripMouseEvent(QEvent::Type type, QMouseEvent *event)
{
    if (type == QEvent::MouseMove) {
        if (!m_dragging || !(event->buttons() & Qt::LeftButton))
            return false;
        if (!m_systemMoveTried) {
            m_systemMoveTried = true;
            // The window manager moves the window itself where it can; elsewhere (no window
            // manager, offscreen) the window follows the pointer by hand.
            if (windowHandle() && windowHandle()->startSystemMove()) {
                m_dragging = false;
                return true;
            }
        }
        move(event->globalPosition().toPoint() - m_dragOffset);
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        m_systemMoveTried = false;
        m_dragOffset = event->globalPosition().toPoint() - geometry().topLeft();
        return true;
    case QEvent::MouseButtonDblClick:
        m_dragging = false;
        zoom();
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

// --- layout ---

void StickieWindow::layOutContent()
{
    const int w = width();
    const int contentHeight = std::max(0, height() - titleStripHeight);
    m_ui->titleStrip->setGeometry(0, 0, w, titleStripHeight);
    contentView()->setGeometry(0, titleStripHeight, w, contentHeight);
    body()->setGeometry(0, 0, w, contentHeight);

    textView()->setGeometry(textMargin, textMargin, std::max(0, w - 2 * textMargin),
                            std::max(0, contentHeight - 2 * textMargin));
    QSizeGrip *grip = m_ui->sizeGrip;
    const QSize gripSize = grip->sizeHint();
    grip->setGeometry(w - gripSize.width(), contentHeight - gripSize.height(), gripSize.width(),
                      gripSize.height());
    grip->raise();
}

// The commands act on the key note, so the note clicked becomes key at once, before the window
// system gets round to activating it.
void StickieWindow::becomeKey()
{
    activateWindow();
    QApplication::setActiveWindow(this);
}

void StickieWindow::showWindowMenu(const QPoint &position)
{
    becomeKey();
    emit windowMenuAboutToShow();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(m_menuActions.isEmpty() ? actions() : m_menuActions);
    menu->popup(mapToGlobal(position));
}

void StickieWindow::showTextViewMenu(const QPoint &position)
{
    becomeKey();
    emit windowMenuAboutToShow();
    QMenu *menu = textView()->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_writingAids->addContextMenuActions(*menu, position);
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_menuActions.isEmpty() ? actions() : m_menuActions);
    }
    menu->popup(textView()->viewport()->mapToGlobal(position));
}
