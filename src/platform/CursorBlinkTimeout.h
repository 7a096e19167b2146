#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Stops the text cursor blinking after a while without input, as desktops do (GNOME after 10
// seconds); the next key press, click or focus change starts it again. A blinking cursor wakes
// the application twice a second to repaint its note, however long the user is away.
class CursorBlinkTimeout : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds desktopTimeout{10'000};

    explicit CursorBlinkTimeout(std::chrono::milliseconds timeout = desktopTimeout,
                                QObject *parent = nullptr);
    ~CursorBlinkTimeout() override;

    bool isBlinking() const { return !m_stopped; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopBlinking();
    void inputArrived();

    QTimer m_quiet;
    int m_flashTime = 0;
    bool m_stopped = false;
};
