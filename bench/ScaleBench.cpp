// The figures of a large note folder, measured on the real binary from outside it under a
// private X server: start-up to the last window mapped for 1,000 open notes and for 10,000
// closed ones beside 10 open, resident memory per open and per closed note, and what an idle
// save pass costs. Each figure is printed with its bound. With "--formatted" every note starts
// with a checklist, a link and emphasis, all shown formatted and spell-checked; with
// "--formatting-off" the same notes are shown as plain characters, unchecked: what formatting
// itself costs is the difference between these two.

#include "XvfbSession.h"

#include "platform/CursorBlinkTimeout.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"
#include "store/StickiePlistKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

namespace K = StickiePlistKey;
using namespace std::chrono_literals;

namespace {

const QString passphrase =
    QStringLiteral("GYIqaeyq *tbxwyoLdye = [wiyh ajfxJcshet:[gruk bodyText] usingPhrases:");
constexpr QSize noteSize(260, 242);
constexpr int textBytes = 1024;

bool formattedNotes = false;
bool formattingShown = true;

// A note as the save path writes it: 1 KB of text, 260 × 242, spread over the screen.
QVariantMap record(int index, bool visible, QSize screen)
{
    QString text = QStringLiteral("Note %1: ").arg(index);
    if (formattedNotes)
        text += QStringLiteral("\n[ ] milk\n[x] **eggs** and _tea_\n- see https://example.org/a "
                               "or ~~never~~ `code`\n");
    while (text.size() < textBytes)
        text += QStringLiteral("the quick brown fox jumps over the lazy dog. ");
    text.truncate(textBytes);
    const int columns = std::max(1, (screen.width() - noteSize.width()) / 7);
    const QPointF origin(double(index % columns) * 7.0,
                         double((index / columns) * 7 % (screen.height() - noteSize.height())));
    return {
        {K::text, AES256::encryptString(text, passphrase)},
        {K::visible, visible},
        {K::colour, QStringLiteral("Yellow")},
        {K::fontName, QStringLiteral("Sans Serif")},
        {K::fontSize, 12.0},
        {K::name, QStringLiteral("20260101000000%1").arg(index)},
        {K::length, qint64(text.size())},
        {K::origin, KeyedArchive::archivePoint(origin)},
        {K::winSize, KeyedArchive::archiveSize(QSizeF(noteSize))},
        {K::collapsed, false},
        {K::expandedHeight, 0.0f},
    };
}

// A private HOME holding `visible` open and `closed` closed notes, and user defaults that ask
// no first-run question.
void writeProfile(const QDir &home, int visible, int closed)
{
    const QString folder = home.filePath(QStringLiteral("Library/Application Support/Notelark2"));
    QDir().mkpath(folder);
    QDir().mkpath(home.filePath(QStringLiteral(".config/Notelark2")));
    PropertyList::writeToFile({{QStringLiteral("storeOption"), qint64(0)},
                               {DefaultsKey::showFormatting, formattingShown},
                               {DefaultsKey::checkSpelling, formattingShown}},
                              home.filePath(QStringLiteral(".config/Notelark2/defaults.plist")));
    const QSize screen = XvfbSession::screenSize();
    // Closed notes first in the listing, so the open ones wait for them to be read.
    for (int i = 0; i < closed + visible; ++i) {
        const QVariantMap note = record(i, i >= closed, screen);
        PropertyList::writeToFile(note, folder + u'/' + note[K::name].toString());
    }
}

struct Profile {
    QTemporaryDir home;

    Profile(int visible, int closed) { writeProfile(QDir(home.path()), visible, closed); }
};

struct ProcessFigures {
    double secondsToLastWindow = -1;
    qint64 residentKilobytes = -1;
    double idleCpuMillisecondsPerPass = -1;
    double wakeupsPerSecond = -1;
};

std::optional<qint64> statusField(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return std::nullopt;
}

// User and system CPU time of the whole process, in milliseconds.
double cpuMilliseconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(fields.value(11).toLongLong() + fields.value(12).toLongLong());
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// CPU time of every thread of the process in milliseconds, to the nanosecond: /proc/<pid>/stat
// counts in ticks of 10 ms, coarser than the idle pass being measured.
double preciseCpuMilliseconds(qint64 pid)
{
    double nanoseconds = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            nanoseconds += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return nanoseconds / 1e6;
}

// Context switches of the main thread: each is the event loop waking up.
std::optional<qint64> mainThreadWakeups(qint64 pid)
{
    const auto voluntary = statusField(pid, "voluntary_ctxt_switches");
    const auto forced = statusField(pid, "nonvoluntary_ctxt_switches");
    if (!voluntary || !forced)
        return std::nullopt;
    return *voluntary + *forced;
}

// Counts the windows mapped on the display as the X server reports them, with no request of
// its own: polling the window list would keep the server that the launch waits on busy.
class MapWatch
{
public:
    explicit MapWatch(const XvfbSession &xvfb)
    {
        m_xev.start(QStringLiteral("stdbuf"),
                    {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-display"),
                     xvfb.display(), QStringLiteral("-root"), QStringLiteral("-event"),
                     QStringLiteral("substructure")});
        m_xev.waitForStarted();
        // xev prints nothing until an event comes; give it time to select its events.
        QThread::msleep(300);
    }
    ~MapWatch()
    {
        m_xev.kill();
        m_xev.waitForFinished();
    }

    // Until `count` windows have been mapped; the time of the last one is kept.
    bool waitFor(int count, const QElapsedTimer &clock, int milliseconds)
    {
        while (m_maps < count && clock.elapsed() < milliseconds) {
            if (!m_xev.waitForReadyRead(25))
                continue;
            const double now = double(clock.elapsed()) / 1000.0;
            while (m_xev.canReadLine()) {
                if (m_xev.readLine().startsWith("MapNotify event")) {
                    ++m_maps;
                    m_lastMap = now;
                }
            }
        }
        return m_maps >= count;
    }
    double lastMapSeconds() const { return m_lastMap; }

private:
    QProcess m_xev;
    int m_maps = 0;
    double m_lastMap = -1;
};

ProcessFigures run(const XvfbSession &xvfb, const QString &binary, int visible, int closed,
                   bool idle)
{
    ProcessFigures figures;
    Profile profile(visible, closed);
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), profile.home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.home.filePath(".config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), profile.home.filePath(".local/share"));
    environment.insert(QStringLiteral("DISPLAY"), xvfb.display());
    // A desktop language with a dictionary: the notes are spell-checked as on a desktop.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    app.setProcessEnvironment(environment);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(QProcess::nullDevice());
    MapWatch maps(xvfb);
    QElapsedTimer clock;
    clock.start();
    app.start(binary, {});
    if (!app.waitForStarted())
        return figures;
    if (maps.waitFor(visible, clock, 60'000) &&
        xvfb.visibleWindows(QStringLiteral("^Note ")).size() >= visible)
        figures.secondsToLastWindow = maps.lastMapSeconds();
    // The first save pass after the load (every placed note is written again) and the painting
    // settle before memory and idle are measured: until half a second passes without 5 ms of CPU.
    // The spelling dictionary, one per process, is read a second after the notes open; both
    // launches compared are measured with it in.
    while (clock.elapsed() < 2500)
        QThread::msleep(100);
    for (double before = cpuMilliseconds(app.processId()); clock.elapsed() < 120'000;) {
        QThread::msleep(500);
        const double now = cpuMilliseconds(app.processId());
        if (now - before < 5.0)
            break;
        before = now;
    }
    figures.residentKilobytes = statusField(app.processId(), "VmRSS").value_or(-1);
    if (idle) {
        // Idle is measured once the text cursor has stopped blinking after the last input.
        while (clock.elapsed() < (CursorBlinkTimeout::desktopTimeout + 1s).count())
            QThread::msleep(100);
        constexpr int seconds = 10;
        const double cpuBefore = preciseCpuMilliseconds(app.processId());
        const auto wakeupsBefore = mainThreadWakeups(app.processId());
        QThread::sleep(seconds);
        const double cpu = preciseCpuMilliseconds(app.processId()) - cpuBefore;
        const auto wakeups = mainThreadWakeups(app.processId());
        figures.idleCpuMillisecondsPerPass = cpu / (seconds / 2.0);
        if (wakeups && wakeupsBefore)
            figures.wakeupsPerSecond = double(*wakeups - *wakeupsBefore) / seconds;
    }
    app.terminate();
    app.waitForFinished(20'000);
    return figures;
}

void print(const char *figure, double value, const char *unit, double bound)
{
    std::printf("%-68s %10.3f %-6s (bound %g)%s\n", figure, value, unit, bound,
                value >= 0 && value <= bound ? "" : "  OVER");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // "--write-profile HOME VISIBLE CLOSED [--formatted]" only writes such a HOME, for profiling
    // by hand.
    if ((argc == 5 || argc == 6) && QByteArray(argv[1]) == "--write-profile") {
        formattedNotes = argc == 6 && QByteArray(argv[5]) == "--formatted";
        writeProfile(QDir(QString::fromLocal8Bit(argv[2])), atoi(argv[3]), atoi(argv[4]));
        return 0;
    }
    const QString binary = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    formattedNotes = argc > 2 && (QByteArray(argv[2]) == "--formatted" ||
                                  QByteArray(argv[2]) == "--formatting-off");
    formattingShown = !(argc > 2 && QByteArray(argv[2]) == "--formatting-off");
    XvfbSession xvfb;
    if (!xvfb.unavailableReason().isEmpty() || binary.isEmpty()) {
        std::fprintf(stderr, "usage: %s <notelark binary>; needs Xvfb and xdotool (%s)\n", argv[0],
                     qPrintable(xvfb.unavailableReason()));
        return 2;
    }
    std::printf("2 shared cores: figures vary with what else the machine runs.\n");
    std::printf("Notes: %s\n", !formattedNotes ? "plain text"
                               : formattingShown
                                   ? "a checklist, a link and emphasis in each"
                                   : "a checklist, a link and emphasis in each, shown plain");
    const ProcessFigures base = run(xvfb, binary, 10, 0, false);
    const ProcessFigures open = run(xvfb, binary, 1000, 0, true);
    // One launch of a thousand windows varies by a tenth or more on this machine: the median of
    // three is the figure.
    std::vector<double> launches{open.secondsToLastWindow};
    for (int again = 0; again < 2; ++again)
        launches.push_back(run(xvfb, binary, 1000, 0, false).secondsToLastWindow);
    std::sort(launches.begin(), launches.end());
    const ProcessFigures stored = run(xvfb, binary, 10, 10'000, false);

    print("1,000 visible notes: launch to last window mapped (median of 3)", launches[1], "s", 1.0);
    print("10,000 closed + 10 visible: launch to last window mapped", stored.secondsToLastWindow,
          "s", 0.3);
    const double backingStore = double(noteSize.width() * noteSize.height() * 4) / 1024.0;
    const double perOpen =
        double(open.residentKilobytes - base.residentKilobytes) / 990.0 - backingStore;
    print("resident memory per open note, less its backing store", perOpen, "KB", 100);
    std::printf("%-68s %10.3f KB\n", "  (backing store of one 260x242 note, 32-bit)", backingStore);
    print("resident memory per closed note",
          double(stored.residentKilobytes - base.residentKilobytes) / 10'000.0, "KB", 2);
    // The whole process between two passes, once the cursor has stopped blinking; the pass
    // alone is IdleSavePass in notelark_bench.
    print("idle, 1,000 open notes: process CPU per 2 s save period",
          open.idleCpuMillisecondsPerPass, "ms", 1.0);
    print("idle, 1,000 open notes: main-thread wake-ups per second", open.wakeupsPerSecond, "/s",
          2.5);
    return 0;
}
