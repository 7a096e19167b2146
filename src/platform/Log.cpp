#include "Log.h"

#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cerrno>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace {

thread_local Log::Hold *currentHold = nullptr;

std::mutex observerMutex;
std::function<void(const QString &)> &observer()
{
    static std::function<void(const QString &)> current;
    return current;
}

// One write call per line where the pipe allows it, so lines from several threads (and the
// console's reader) never interleave mid-line.
void writeToStandardError(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.constData() + written,
                                  static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}

} // namespace

QString Log::format(const QString &message)
{
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return QStringLiteral("%1 Notelark[%2] %3")
        .arg(stamp, QString::number(QCoreApplication::applicationPid()), message);
}

void Log::line(const QString &message)
{
    if (currentHold) {
        currentHold->m_lines.append(message);
        return;
    }
    writeToStandardError((format(message) + QLatin1Char('\n')).toUtf8());
    std::function<void(const QString &)> current;
    {
        const std::lock_guard lock(observerMutex);
        current = observer();
    }
    if (current)
        current(message);
}

void Log::atVerbosity(int level, const QString &message)
{
    if (UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("verbosity")) >= level)
        line(message);
}

void Log::setObserver(std::function<void(const QString &message)> newObserver)
{
    const std::lock_guard lock(observerMutex);
    observer() = std::move(newObserver);
}

Log::Hold::Hold() : m_outer(currentHold)
{
    currentHold = this;
}

Log::Hold::~Hold()
{
    currentHold = m_outer;
    for (const QString &message : std::as_const(m_lines))
        line(message);
}

QStringList Log::Hold::take()
{
    return std::exchange(m_lines, {});
}
