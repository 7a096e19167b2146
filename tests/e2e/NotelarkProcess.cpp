#include "NotelarkProcess.h"

#include "WaitUntil.h"
#include "XvfbSession.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <chrono>

#include <csignal>

namespace {

constexpr int exitTimeout = 10'000;
constexpr int startAttempts = 5;
constexpr std::chrono::milliseconds refusalPause{300};
// A start that shows no window this long (no notes to open, say) counts as connected.
constexpr std::chrono::milliseconds connectionDeadline{5'000};

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

NotelarkProcess::NotelarkProcess(const NoteProfile &profile, const QString &display,
                                 const QStringList &arguments)
{
    static std::atomic<int> runs{0};
    const QString stem = QStringLiteral("%1/notelark-run%2").arg(profile.home()).arg(++runs);
    m_outputPath = stem + QStringLiteral(".out");
    m_errorPath = stem + QStringLiteral(".err");
    m_process.setProcessEnvironment(profile.environment(display));
    m_process.setWorkingDirectory(profile.home());
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(m_outputPath);
    m_process.setStandardErrorFile(m_errorPath);
    m_process.start(QStringLiteral(NOTELARK_BINARY), arguments);
    m_started = m_process.waitForStarted(exitTimeout);
}

std::unique_ptr<NotelarkProcess> NotelarkProcess::startOn(const XvfbSession &xvfb,
                                                          const NoteProfile &profile,
                                                          const QStringList &arguments)
{
    for (int attempt = 1;; ++attempt) {
        auto process = std::make_unique<NotelarkProcess>(profile, xvfb.display(), arguments);
        if (attempt == startAttempts || !process->refusedBy(xvfb))
            return process;
        QThread::msleep(static_cast<unsigned long>(attempt * refusalPause.count()));
    }
}

// A window of its own proves the connection; an end with Qt's complaint proves the refusal.
bool NotelarkProcess::refusedBy(const XvfbSession &xvfb)
{
    bool refused = false;
    e2e::waitUntil(
        [&] {
            if (!isRunning()) {
                refused = standardError().contains(QStringLiteral("could not connect to display"));
                return true;
            }
            return xvfb
                .xdotool({QStringLiteral("search"), QStringLiteral("--pid"),
                          QString::number(m_process.processId())})
                .succeeded();
        },
        connectionDeadline);
    return refused;
}

// A test that failed half-way must not leave its application running: it is asked to end
// first (so it saves as a user's would), and killed only when it does not.
NotelarkProcess::~NotelarkProcess()
{
    if (!isRunning())
        return;
    sendSignal(SIGTERM);
    if (!m_process.waitForFinished(exitTimeout)) {
        m_process.kill();
        m_process.waitForFinished(exitTimeout);
    }
}

bool NotelarkProcess::sendSignal(int signalNumber) const
{
    const qint64 pid = m_process.processId();
    return pid > 0 && ::kill(static_cast<pid_t>(pid), signalNumber) == 0;
}

std::optional<int> NotelarkProcess::waitForExit()
{
    if (!m_started)
        return std::nullopt;
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(exitTimeout))
        return std::nullopt;
    if (m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

bool NotelarkProcess::isRunning()
{
    if (!m_started)
        return false;
    // Without an event loop QProcess learns of the exit only inside a wait.
    m_process.waitForFinished(0);
    return m_process.state() != QProcess::NotRunning;
}

QString NotelarkProcess::standardOutput() const
{
    return readFile(m_outputPath);
}

QString NotelarkProcess::standardError() const
{
    return readFile(m_errorPath);
}

QList<QDateTime> NotelarkProcess::writeTimes() const
{
    static const QRegularExpression writeLine(
        QStringLiteral(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) Notelark\[\d+\] writing )"),
        QRegularExpression::MultilineOption);
    QList<QDateTime> times;
    QRegularExpressionMatchIterator matches = writeLine.globalMatch(standardError());
    while (matches.hasNext()) {
        times << QDateTime::fromString(matches.next().captured(1),
                                       QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    return times;
}
