// Checklists and links in the real binary under Xvfb: real key and pointer events, judged by
// the note files and by what the desktop's link handler was asked to open.

#include "NoteScreen.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>

using e2e::str;
using e2e::waitUntil;
using Window = XvfbSession::Window;

namespace {

// Where the first line of a note's text starts, from the window's top-left corner: below the
// title strip, inside the text view's margin and the document's, in a new note's 9-point font.
constexpr int firstLineLeft = 10;
constexpr int firstLineMiddle = e2e::stripHeight + 6 + 4 + 7;

class WritingTest : public NotelarkTest
{
protected:
    bool click(Window window, int x, int y, const QString &modifier = QString())
    {
        QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--window"),
                              QString::number(window), QString::number(x), QString::number(y)};
        if (!modifier.isEmpty())
            arguments << QStringLiteral("keydown") << modifier;
        arguments << QStringLiteral("click") << QStringLiteral("1");
        if (!modifier.isEmpty())
            arguments << QStringLiteral("keyup") << modifier;
        return xvfb.xdotool(arguments).succeeded();
    }
};

} // namespace

// A checklist typed into a new note: Return starts the next item, a click in the first box
// ticks it, and the tick is in the text the next start reads.
TEST_F(WritingTest, ATickedItemIsStoredAsAnXInItsBox)
{
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    ASSERT_TRUE(note) << "no \"New Note\" window\n" << str(app->standardError());
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("[ ] milk")));
    ASSERT_TRUE(xvfb.key(*note, QStringLiteral("Return")));
    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("eggs")));
    std::optional<QString> name;
    ASSERT_TRUE(waitUntil([&] {
        name = profile.noteWithText(QStringLiteral("[ ] milk\n[ ] eggs"));
        return name.has_value();
    })) << "the second item did not start by itself\n"
        << str(app->standardError());

    ASSERT_TRUE(click(*note, firstLineLeft + 8, firstLineMiddle));
    ASSERT_TRUE(waitUntil([&] {
        return profile.noteText(*name) == QStringLiteral("[x] milk\n[ ] eggs");
    })) << "stored: "
        << str(profile.noteText(*name).value_or(QStringLiteral("(nothing)")));

    ASSERT_TRUE(app->sendSignal(SIGTERM));
    EXPECT_EQ(app->waitForExit(), 0);
    app = launch();
    EXPECT_TRUE(xvfb.waitForWindow(QStringLiteral("^\\[x\\] milk")).has_value())
        << str(app->standardError());
    EXPECT_EQ(profile.noteText(*name), QStringLiteral("[x] milk\n[ ] eggs"));
}

// Ctrl+click on an address hands it to the desktop's default handler; here a stand-in for
// xdg-open that writes down what it was given.
TEST_F(WritingTest, CtrlClickOpensTheLinkWithTheDesktopsHandler)
{
    QTemporaryDir bin;
    const QString opened = bin.filePath(QStringLiteral("opened"));
    QFile handler(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(handler.open(QIODevice::WriteOnly));
    handler.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(opened).toUtf8());
    handler.close();
    handler.setPermissions(handler.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    std::unique_ptr<NotelarkProcess> app;
    const std::optional<Window> note = launchWithNewNote(app);
    qputenv("PATH", path);
    ASSERT_TRUE(note) << "no \"New Note\" window\n" << str(app->standardError());

    ASSERT_TRUE(xvfb.type(*note, QStringLiteral("see https://example.org/e2e")));
    ASSERT_TRUE(waitUntil(
        [&] { return profile.noteWithText(QStringLiteral("see https://example.org/e2e")); }));
    // A plain click only places the cursor.
    ASSERT_TRUE(click(*note, firstLineLeft + 90, firstLineMiddle));
    ASSERT_TRUE(click(*note, firstLineLeft + 90, firstLineMiddle, QStringLiteral("ctrl")));
    QFile record(opened);
    EXPECT_TRUE(waitUntil([&] { return record.exists(); })) << str(app->standardError());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), "https://example.org/e2e\n");
}
