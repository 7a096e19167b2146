#include "NotelarkProcess.h"

#include <QFile>
#include <QRegularExpression>

#include <atomic>

#include <csignal>

namespace {

constexpr int exitTimeout = 10'000;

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
