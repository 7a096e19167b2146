#pragma once

#include <QMetaObject>
#include <QPointer>

class QWidget;

// Keeps one of our alerts or panels above every other window of the application, notes kept
// above others included, while it lives: when the user raises a note meanwhile, the dialog comes
// back on top. Made before the dialog is shown.
class AboveEveryWindow
{
public:
    explicit AboveEveryWindow(QWidget &dialog);
    ~AboveEveryWindow();
    AboveEveryWindow(const AboveEveryWindow &) = delete;
    AboveEveryWindow &operator=(const AboveEveryWindow &) = delete;

private:
    QPointer<QWidget> m_dialog;
    QMetaObject::Connection m_focusChanges;
};
