#include "CursorBlinkTimeout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CursorBlinkTimeout::CursorBlinkTimeout(std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(timeout);
    connect(&m_quiet, &QTimer::timeout, this, &CursorBlinkTimeout::stopBlinking);
    m_quiet.start();
    QCoreApplication::instance()->installEventFilter(this);
}

CursorBlinkTimeout::~CursorBlinkTimeout()
{
    if (m_stopped)
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

bool CursorBlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::FocusIn:
        inputArrived();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// A flash time of 0 leaves the cursor shown and still.
void CursorBlinkTimeout::stopBlinking()
{
    m_flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_flashTime <= 0)
        return;
    m_stopped = true;
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CursorBlinkTimeout::inputArrived()
{
    if (m_stopped) {
        m_stopped = false;
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    }
    m_quiet.start();
}
