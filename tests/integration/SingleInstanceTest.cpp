#include "SmallFilesystem.h"

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A later launch blocks while it asks; the primary answers from this thread's event loop,
// so the asking runs on another thread while this one serves.
bool notifyWhileServing(const SingleInstance &later, int timeoutMilliseconds = 5000,
                        const std::function<void()> &meanwhile = {})
{
    auto answer = std::async(std::launch::async, [&later, timeoutMilliseconds] {
        return later.notifyPrimary(timeoutMilliseconds);
    });
    if (meanwhile)
        meanwhile();
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Let the primary see the request's last events (its answer is already written).
    QCoreApplication::processEvents();
    return answer.get();
}

qint64 pidOfAnExitedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

class SingleInstanceTest : public ::testing::Test
{
protected:
    // Keys unique to the test, so parallel runs never meet.
    QString key(const char *name) const { return m_folder.filePath(QLatin1String(name)); }
    QString lockFolder(const char *name) const { return key(name) + "/lock"; }

    QTemporaryDir m_folder;
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsOverToTheFirst)
{
    SingleInstance primary(key("config"), lockFolder("config"));
    QSignalSpy requested(&primary, &SingleInstance::anotherLaunchRequested);
    ASSERT_TRUE(primary.claim());
    EXPECT_TRUE(primary.claim()); // claiming again changes nothing

    SingleInstance later(key("config"), lockFolder("config"));
    EXPECT_EQ(later.serverName(), primary.serverName());
    EXPECT_FALSE(later.claim());

    EXPECT_TRUE(notifyWhileServing(later));
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(notifyWhileServing(later));
    EXPECT_EQ(requested.count(), 2);
}

TEST_F(SingleInstanceTest, DifferentKeysAreIndependent)
{
    SingleInstance first(key("one"), lockFolder("one"));
    SingleInstance second(key("two"), lockFolder("two"));
    QSignalSpy firstRequested(&first, &SingleInstance::anotherLaunchRequested);
    QSignalSpy secondRequested(&second, &SingleInstance::anotherLaunchRequested);
    EXPECT_NE(first.serverName(), second.serverName());
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(second.claim());

    EXPECT_TRUE(notifyWhileServing(SingleInstance(key("two"), lockFolder("two"))));
    EXPECT_EQ(firstRequested.count(), 0);
    EXPECT_EQ(secondRequested.count(), 1);
}

TEST_F(SingleInstanceTest, TheLockIsFreeAgainWhenThePrimaryEnds)
{
    {
        SingleInstance primary(key("config"), lockFolder("config"));
        ASSERT_TRUE(primary.claim());
    }
    SingleInstance next(key("config"), lockFolder("config"));
    QSignalSpy requested(&next, &SingleInstance::anotherLaunchRequested);
    EXPECT_TRUE(next.claim());
    EXPECT_TRUE(notifyWhileServing(SingleInstance(key("config"), lockFolder("config"))));
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(SingleInstanceTest, ALockLeftByADeadProcessIsTakenOver)
{
    // QLockFile's own format: process id, application name, host name.
    QDir().mkpath(lockFolder("config"));
    QFile lock(lockFolder("config") + "/instance.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pidOfAnExitedProcess()) + "\nnotelark\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    // A socket file left behind by the dead primary.
    SingleInstance primary(key("config"), lockFolder("config"));
    QFile stale(primary.socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    QSignalSpy requested(&primary, &SingleInstance::anotherLaunchRequested);
    ASSERT_TRUE(primary.claim());
    EXPECT_TRUE(notifyWhileServing(SingleInstance(key("config"), lockFolder("config"))));
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(SingleInstanceTest, ALockHeldByALiveProcessIsNotTaken)
{
    QDir().mkpath(lockFolder("config"));
    QLockFile held(lockFolder("config") + "/instance.lock");
    ASSERT_TRUE(held.tryLock(0));
    // However long the primary has been running.
    QFile lockFile(lockFolder("config") + "/instance.lock");
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                     QFileDevice::FileModificationTime));
    lockFile.close();
    SingleInstance later(key("config"), lockFolder("config"));
    EXPECT_FALSE(later.claim());
    // Nobody listens: the later launch gives up after its timeout.
    EXPECT_FALSE(later.notifyPrimary(200));
}

TEST_F(SingleInstanceTest, ALaterLaunchWaitsForAPrimaryThatIsStillStarting)
{
    SingleInstance later(key("config"), lockFolder("config"));
    // The primary has the lock (held elsewhere here) and starts listening only after the later
    // launch has begun asking.
    SingleInstance primary(key("config"), lockFolder("primary"));
    QSignalSpy requested(&primary, &SingleInstance::anotherLaunchRequested);
    EXPECT_TRUE(notifyWhileServing(later, 5000, [&] {
        QThread::msleep(150); // long enough for a few refused attempts
        ASSERT_TRUE(primary.claim());
    }));
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(SingleInstanceTest, AStrangerIsHungUpOnWithoutANote)
{
    SingleInstance primary(key("config"), lockFolder("config"));
    QSignalSpy requested(&primary, &SingleInstance::anotherLaunchRequested);
    ASSERT_TRUE(primary.claim());

    auto reply = std::async(std::launch::async, [name = primary.serverName()] {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(5000))
            return QByteArray("no connection");
        socket.write("open-everything\n");
        socket.waitForBytesWritten(5000);
        // The primary hangs up instead of answering.
        socket.waitForDisconnected(5000);
        return socket.readAll();
    });
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(reply.get(), QByteArray());
    EXPECT_EQ(requested.count(), 0);
}

TEST_F(SingleInstanceTest, TheSocketLivesInTheUsersRuntimeFolderWhenThereIsOne)
{
    QTemporaryDir runtime;
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        if (hadRuntime)
            qputenv("XDG_RUNTIME_DIR", before);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    });
    const struct {
        QByteArray value;
        QString folder;
    } cases[] = {
        {QFile::encodeName(runtime.path()), runtime.path()},
        {"", QDir::tempPath()},
        {"relative/run", QDir::tempPath()},
        {QFile::encodeName(runtime.filePath("missing")), QDir::tempPath()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        qputenv("XDG_RUNTIME_DIR", c.value);
        SingleInstance primary(key("config"), lockFolder("config"));
        QSignalSpy requested(&primary, &SingleInstance::anotherLaunchRequested);
        ASSERT_TRUE(primary.claim());
        EXPECT_EQ(QFileInfo(primary.socketPath()).absolutePath(), c.folder);
        EXPECT_TRUE(QFileInfo::exists(primary.socketPath()));
        EXPECT_TRUE(notifyWhileServing(SingleInstance(key("config"), lockFolder("config"))));
        EXPECT_EQ(requested.count(), 1);
    }
}

// Whatever sends it, a request meets the command line's limits on its text.
TEST_F(SingleInstanceTest, ATextTheCommandLineWouldRefuseIsRefusedWithAReason)
{
    SingleInstance primary(key("config"), lockFolder("config"));
    int handled = 0;
    primary.setRequestHandler([&handled](const SingleInstance::Request &) {
        ++handled;
        return std::optional<QString>();
    });
    ASSERT_TRUE(primary.claim());
    const QByteArray longest(SingleInstance::longestArgument, 'x');
    const struct {
        const char *what;
        QByteArray text;
        QByteArray answer;
    } cases[] = {
        {"8 MiB", longest, "ok\n"},
        {"8 MiB and one byte", longest + 'x',
         "error " + QByteArray("the text is longer than 8 MiB").toBase64() + '\n'},
        {"a byte that is not UTF-8", "caf\xC3",
         "error " + QByteArray("the text is not valid UTF-8").toBase64() + '\n'},
        {"a surrogate", "\xED\xA0\x80",
         "error " + QByteArray("the text is not valid UTF-8").toBase64() + '\n'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = handled;
        auto reply = std::async(std::launch::async, [name = primary.serverName(), &c] {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (!socket.waitForConnected(5000))
                return QByteArray("no connection");
            socket.write("new-note " + c.text.toBase64() + '\n');
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
            }
            while (!socket.canReadLine() && socket.waitForReadyRead(5000)) {
            }
            return socket.readLine();
        });
        while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(reply.get(), c.answer);
        EXPECT_EQ(handled - before, c.answer == "ok\n" ? 1 : 0);
    }
}

// A lock file that cannot be written is told apart from another instance holding it.
TEST_F(SingleInstanceTest, ALockFileThatCannotBeWrittenSaysWhy)
{
    QFile blocker(key("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance notAFolder(key("a"), key("blocker"));
    EXPECT_FALSE(notAFolder.claim());
    EXPECT_TRUE(notAFolder.lockFailure().contains(QLatin1String("Not a directory")))
        << notAFolder.lockFailure().toStdString();

    SingleInstance primary(key("b"), lockFolder("b"));
    ASSERT_TRUE(primary.claim());
    SingleInstance later(key("b"), lockFolder("b"));
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(later.lockFailure().isEmpty());

    SmallFilesystem disk;
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    disk.fill();
    SingleInstance onAFullDisk(key("c"), disk.path());
    EXPECT_FALSE(onAFullDisk.claim());
    EXPECT_TRUE(onAFullDisk.lockFailure().contains(QLatin1String("No space left on device")))
        << onAFullDisk.lockFailure().toStdString();
}
