#include "AboveEveryWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

AboveEveryWindow::AboveEveryWindow(QWidget &dialog) : m_dialog(&dialog)
{
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_focusChanges = QObject::connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, &dialog, [this](QWindow *focused) {
            // Dialogs and menus of the dialog's own stay above it; a plain window, a note,
            // does not.
            if (!m_dialog || !m_dialog->isVisible() || !focused ||
                focused == m_dialog->windowHandle() || focused->type() != Qt::Window)
                return;
            m_dialog->raise();
            m_dialog->activateWindow();
        });
}

AboveEveryWindow::~AboveEveryWindow()
{
    QObject::disconnect(m_focusChanges);
}
