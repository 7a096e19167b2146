#include "StickieWindow.h"

#include "ColourPalette.h"
#include "FoldGeometry.h"
#include "StickieBackgroundView.h"
#include "StickieWindowController.h"
#include "platform/ScreenGeometry.h"
#include "ui_Stickie.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QSizeGrip>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int titleStripHeight = 22;
constexpr int minimumNoteWidth = 80;
// Leaves a rim of background around the text, where a double click reaches the background.
constexpr int textMargin = 6;
constexpr int frameAnimationMilliseconds = 150;

} // namespace

bool StickieWindow::s_animationsEnabled = true;

StickieWindow::StickieWindow(StickieWindowController *delegate, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::Stickie>()),
      m_delegate(delegate)
{
    m_ui->setupUi(this);
    setMinimumSize(minimumNoteWidth, titleStripHeight);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &StickieWindow::showWindowMenu);

    m_ui->titleStrip->setAutoFillBackground(false);
    m_ui->titleStrip->installEventFilter(this);
    connect(m_ui->closeButton, &QAbstractButton::clicked, this, &QWidget::close);

    // The note's colour shows through the text view.
    m_ui->textView->viewport()->setAutoFillBackground(false);
    m_ui->textView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->textView, &QWidget::customContextMenuRequested, this,
            &StickieWindow::showTextViewMenu);
    connect(m_ui->textView, &QPlainTextEdit::textChanged, this, &StickieWindow::textDidChange);

    layOutContent();
    m_lastGeometry = geometry();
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

void StickieWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_delegate)
        return;
    if (isActiveWindow())
        m_delegate->windowDidBecomeKey();
    else
        m_delegate->windowDidResignKey();
}

bool StickieWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_ui->titleStrip)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        paintTitleStrip();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return titleStripMouseEvent(event->type(), static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

// The strip follows the background's colour at every paint, so a recoloured note needs no
// more than a repaint.
void StickieWindow::paintTitleStrip()
{
    QPainter painter(m_ui->titleStrip);
    painter.fillRect(m_ui->titleStrip->rect(),
                     ColourPalette::titleStripColourForName(contentView()->colour()));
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
    menu->addActions(actions());
    menu->popup(mapToGlobal(position));
}

void StickieWindow::showTextViewMenu(const QPoint &position)
{
    becomeKey();
    emit windowMenuAboutToShow();
    QMenu *menu = textView()->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!actions().isEmpty()) {
        menu->addSeparator();
        menu->addActions(actions());
    }
    menu->popup(textView()->viewport()->mapToGlobal(position));
}
