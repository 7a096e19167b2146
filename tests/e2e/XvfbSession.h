#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A private X server for one test, and the X tools (xdotool, xwininfo) that drive it the way
// a user at that display would.
class XvfbSession
{
public:
    struct Result {
        bool finished = false;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
        bool succeeded() const { return finished && exitCode == 0; }
    };
    using Window = quint64;

    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession &) = delete;
    XvfbSession &operator=(const XvfbSession &) = delete;

    // Empty when the server runs; otherwise why the tests cannot (a missing tool, a server
    // that would not start).
    QString unavailableReason() const { return m_unavailableReason; }
    QString display() const { return m_display; }
    static QSize screenSize() { return {1280, 800}; }

    // Runs one program against this display and waits for it.
    Result run(const QString &program, const QStringList &arguments) const;
    Result xdotool(const QStringList &arguments) const
    {
        return run(QStringLiteral("xdotool"), arguments);
    }

    // Mapped top-level windows whose name matches the (extended regular expression) pattern.
    QList<Window> visibleWindows(const QString &namePattern = QStringLiteral(".")) const;
    std::optional<Window> waitForWindow(const QString &namePattern) const;
    bool waitForWindowCount(int count, const QString &namePattern = QStringLiteral(".")) const;
    QString windowName(Window window) const;
    // Outer geometry in X coordinates (origin top-left), as xwininfo reports it.
    std::optional<QRect> windowGeometry(Window window) const;

    // Input as a user gives it: focus the window, then real key events through XTEST.
    bool type(Window window, const QString &text) const;
    bool key(Window window, const QString &keys) const;
    bool moveAndResize(Window window, const QRect &geometry) const;

    // Ends the X server, as a crash of the display or the end of a session does.
    void stopServer();

private:
    bool startServer();
    bool tryDisplay(int number);

    std::unique_ptr<QProcess> m_server;
    QString m_display;
    QString m_unavailableReason;
};
