#include "XvfbSession.h"

#include "WaitUntil.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Display numbers well above the ones desktops and xvfb-run -a take first.
constexpr int firstDisplay = 90;
constexpr int lastDisplay = 160;
constexpr int toolTimeout = 10'000;

const QStringList requiredTools = {QStringLiteral("Xvfb"), QStringLiteral("xdpyinfo"),
                                   QStringLiteral("xdotool"), QStringLiteral("xwininfo"),
                                   QStringLiteral("openssl")};

bool displayLooksTaken(int number)
{
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

std::optional<int> xwininfoField(const QString &report, const QString &label)
{
    const QRegularExpression field(QRegularExpression::escape(label) +
                                   QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = field.match(report);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

} // namespace

XvfbSession::XvfbSession()
{
    QStringList missing;
    for (const QString &tool : requiredTools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    }
    if (!missing.isEmpty()) {
        m_unavailableReason = QStringLiteral("not installed: %1 (Debian packages xvfb, xdotool, "
                                             "x11-utils, openssl)")
                                  .arg(missing.join(QStringLiteral(", ")));
        return;
    }
    if (!startServer())
        m_unavailableReason =
            QStringLiteral("no Xvfb server could be started on displays :%1 to :%2")
                .arg(firstDisplay)
                .arg(lastDisplay);
}

XvfbSession::~XvfbSession()
{
    stopServer();
}

void XvfbSession::stopServer()
{
    if (!m_server)
        return;
    m_server->terminate();
    if (!m_server->waitForFinished(toolTimeout)) {
        m_server->kill();
        m_server->waitForFinished(toolTimeout);
    }
    m_server.reset();
}

bool XvfbSession::startServer()
{
    for (int number = firstDisplay; number <= lastDisplay; ++number) {
        if (!displayLooksTaken(number) && tryDisplay(number))
            return true;
    }
    return false;
}

// Another program may claim the same number between our look and the start; the server we
// started then exits at once and the next number is tried.
bool XvfbSession::tryDisplay(int number)
{
    const QString display = QStringLiteral(":%1").arg(number);
    auto server = std::make_unique<QProcess>();
    server->setStandardOutputFile(QProcess::nullDevice());
    server->setStandardErrorFile(QProcess::nullDevice());
    server->start(QStringLiteral("Xvfb"),
                  {display, QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(screenSize().width()).arg(screenSize().height()),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server->waitForStarted(toolTimeout))
        return false;

    m_display = display;
    const QDeadlineTimer deadline(e2e::defaultDeadline);
    while (!deadline.hasExpired()) {
        if (server->waitForFinished(static_cast<int>(e2e::pollInterval.count())))
            break;
        if (run(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), display}).succeeded() &&
            server->state() == QProcess::Running) {
            m_server = std::move(server);
            return true;
        }
    }
    m_display.clear();
    if (server->state() != QProcess::NotRunning) {
        server->kill();
        server->waitForFinished(toolTimeout);
    }
    return false;
}

XvfbSession::Result XvfbSession::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // xdotool reads the text to type, and writes window names, in the locale's encoding.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Result result;
    if (!process.waitForStarted(toolTimeout))
        return result;
    process.closeWriteChannel();
    result.finished = process.waitForFinished(toolTimeout);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(toolTimeout);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QList<XvfbSession::Window> XvfbSession::visibleWindows(const QString &namePattern) const
{
    // xdotool answers 1 when nothing matches: that is an empty list, not an error.
    const Result found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"), namePattern});
    QList<Window> windows;
    for (const QByteArray &line : found.out.split('\n')) {
        bool ok = false;
        const Window window = line.trimmed().toULongLong(&ok);
        if (ok)
            windows << window;
    }
    return windows;
}

std::optional<XvfbSession::Window> XvfbSession::waitForWindow(const QString &namePattern) const
{
    std::optional<Window> window;
    e2e::waitUntil([&] {
        const QList<Window> windows = visibleWindows(namePattern);
        if (!windows.isEmpty())
            window = windows.first();
        return window.has_value();
    });
    return window;
}

bool XvfbSession::waitForWindowCount(int count, const QString &namePattern) const
{
    return e2e::waitUntil([&] { return visibleWindows(namePattern).size() == count; });
}

QString XvfbSession::windowName(Window window) const
{
    QByteArray name = xdotool({QStringLiteral("getwindowname"), QString::number(window)}).out;
    if (name.endsWith('\n'))
        name.chop(1);
    return QString::fromUtf8(name);
}

std::optional<QRect> XvfbSession::windowGeometry(Window window) const
{
    const Result info =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    if (!info.succeeded())
        return std::nullopt;
    const QString report = QString::fromUtf8(info.out);
    const auto x = xwininfoField(report, QStringLiteral("Absolute upper-left X"));
    const auto y = xwininfoField(report, QStringLiteral("Absolute upper-left Y"));
    const auto width = xwininfoField(report, QStringLiteral("Width"));
    const auto height = xwininfoField(report, QStringLiteral("Height"));
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

// xdotool types a character that the keyboard map lacks by binding it to a spare key for one
// key press, and restores the key half a typing delay later. The application must have read
// the new binding by then, or the character is lost: such characters go slowly.
bool XvfbSession::type(Window window, const QString &text) const
{
    constexpr int keymapDelay = 100;
    constexpr int plainDelay = 10;
    const auto inKeymap = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; };
    for (qsizetype start = 0; start < text.size();) {
        const bool plain = inKeymap(text.at(start));
        qsizetype end = start;
        while (end < text.size() && inKeymap(text.at(end)) == plain)
            ++end;
        const bool typed =
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                     QString::number(window), QStringLiteral("type"), QStringLiteral("--delay"),
                     QString::number(plain ? plainDelay : keymapDelay), QStringLiteral("--"),
                     text.mid(start, end - start)})
                .succeeded();
        if (!typed)
            return false;
        start = end;
    }
    return true;
}

bool XvfbSession::key(Window window, const QString &keys) const
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                    QString::number(window), QStringLiteral("key"), QStringLiteral("--"), keys})
        .succeeded();
}

bool XvfbSession::moveAndResize(Window window, const QRect &geometry) const
{
    const QString id = QString::number(window);
    const bool sent =
        xdotool({QStringLiteral("windowmove"), id, QString::number(geometry.x()),
                 QString::number(geometry.y()), QStringLiteral("windowsize"), id,
                 QString::number(geometry.width()), QString::number(geometry.height())})
            .succeeded();
    return sent && e2e::waitUntil([&] { return windowGeometry(window) == geometry; });
}
