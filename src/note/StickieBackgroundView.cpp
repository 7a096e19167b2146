#include "StickieBackgroundView.h"

#include "ColourPalette.h"
#include "StickieWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>

StickieBackgroundView::StickieBackgroundView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void StickieBackgroundView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ColourPalette::colourForName(m_colour));
}

// Clicks are counted here rather than trusted to the double-click event alone, so that the
// release of a third quick click is told apart from the release of the second.
bool StickieBackgroundView::continuesClickSequence(const QMouseEvent *event) const
{
    if (m_clickCount == 0)
        return false;
    const quint64 elapsed = event->timestamp() - m_lastPressTime;
    const int distance = (event->position().toPoint() - m_lastPressPosition).manhattanLength();
    return elapsed <= static_cast<quint64>(QApplication::doubleClickInterval()) &&
           distance <= QGuiApplication::styleHints()->mouseDoubleClickDistance();
}

void StickieBackgroundView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_clickCount = continuesClickSequence(event) ? m_clickCount + 1 : 1;
    m_lastPressTime = event->timestamp();
    m_lastPressPosition = event->position().toPoint();
    event->accept();
}

void StickieBackgroundView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Qt has judged this press to be a further click; it may or may not have delivered the
    // same press as an ordinary one just before.
    m_clickCount = continuesClickSequence(event) ? std::max(m_clickCount, 2) : 2;
    m_lastPressTime = event->timestamp();
    m_lastPressPosition = event->position().toPoint();
    event->accept();
}

void StickieBackgroundView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    if (m_clickCount != 2)
        return;
    if (auto *note = qobject_cast<StickieWindow *>(window()))
        note->zoom();
}
