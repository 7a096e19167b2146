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
    // When not empty, a check box of this title under the text ("Don't ask again").
    QString suppressionButtonTitle = {};
};

class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    // Runs the alert modally; returns the index of the button that closed it (0 = first).
    virtual int runModal(const Alert &alert) = 0;
    // Whether the last alert's suppression check box was ticked when it closed.
    bool suppressionButtonChecked() const { return m_suppressionChecked; }

protected:
    bool m_suppressionChecked = false;
};
