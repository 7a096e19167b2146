#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QRegularExpression linePattern(const QString &message)
{
    return QRegularExpression(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) Notelark\\[%1\\] %2$")
            .arg(QString::number(QCoreApplication::applicationPid()),
                 QRegularExpression::escape(message)));
}

// What the calls made by `write` put on standard error.
template <typename Write> QByteArray standardErrorOf(Write write)
{
    QTemporaryFile capture;
    if (!capture.open())
        return {};
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    write();
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    QFile written(capture.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace

TEST(LogTest, FormatIsTimeStampProcessAndMessage)
{
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    const QString message = QStringLiteral("100% of %1 notes saved: é");
    const QString line = Log::format(message);
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

    const auto match = linePattern(message).match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    const QDateTime stamp =
        QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Local time with milliseconds: the stamp lies between the clock readings around the call.
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST(LogTest, LineWritesOneLineToStandardErrorAndTellsTheObserver)
{
    LogCapture capture;
    const QByteArray written = standardErrorOf([] { Log::line(QStringLiteral("first")); });

    ASSERT_TRUE(written.endsWith('\n'));
    EXPECT_EQ(written.count('\n'), 1);
    const QString line = QString::fromUtf8(written.chopped(1));
    EXPECT_TRUE(linePattern(QStringLiteral("first")).match(line).hasMatch()) << line.toStdString();
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("first")});
}

TEST(LogTest, WithoutObserverLinesStillReachStandardError)
{
    {
        LogCapture capture;
    }
    const QByteArray written = standardErrorOf([] { Log::line(QStringLiteral("alone")); });
    EXPECT_TRUE(written.endsWith(" alone\n"));
}

TEST(LogTest, VerbosityIsReadAtEachCall)
{
    TestEnvironment environment;
    LogCapture capture;
    struct Case {
        QVariant verbosity; // invalid: never set
        int level;
        bool written;
    };
    const Case cases[] = {
        {QVariant(), 0, true},          {QVariant(), 1, false}, {qint64(1), 1, true},
        {qint64(1), 4, false},          {qint64(4), 4, true},   {qint64(9), 4, true},
        {QStringLiteral("4"), 4, true}, {qint64(-1), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verbosity.toString().toStdString() + " at level " + std::to_string(c.level));
        UserDefaults::standardUserDefaults().setObject(c.verbosity, QStringLiteral("verbosity"));
        capture.clear();
        Log::atVerbosity(c.level, QStringLiteral("progress"));
        EXPECT_EQ(capture.count(QStringLiteral("progress")), c.written ? 1 : 0);
    }
}

TEST(LogTest, RegisteredVerbosityCounts)
{
    TestEnvironment environment;
    LogCapture capture;
    UserDefaults::standardUserDefaults().registerDefaults({{QStringLiteral("verbosity"), 1}});
    Log::atVerbosity(1, QStringLiteral("notable"));
    Log::atVerbosity(4, QStringLiteral("progress"));
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("notable")});
}
