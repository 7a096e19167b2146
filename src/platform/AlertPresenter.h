#pragma once

#include <QString>
#include <QStringList>

// A modal alert: a message text, an informative text and its buttons, first button first.
struct Alert {
    QString messageText;
    QString informativeText;
    QStringList buttons;
    // The button that Return presses.
    int defaultButton = 0;
};

class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    // Runs the alert modally; returns the index of the button that closed it (0 = first).
    virtual int runModal(const Alert &alert) = 0;
};
