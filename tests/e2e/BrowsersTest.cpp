// The note manager and the search window of the real notelark binary on a private X server:
// opened from the note menu and by shortcut, driven by real clicks and typing, judged by the
// windows that open and the files left in the note folder.

#include "NoteProfile.h"
#include "NoteScreen.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "app/AppDelegate.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using e2e::str;
using e2e::waitUntil;
using Window = XvfbSession::Window;

namespace {

// The manager's table: one header and rows of fixed height, the two button columns last.
constexpr int rowHeight = 24;
constexpr int buttonColumnWidth = 32;

// Where the manager and search windows are put, clear of the notes.
const QRect browserPlace(640, 60, 480, 320);

} // namespace

class BrowsersTest : public NotelarkTest
{
protected:
    // A note file as the application writes it, at the left of the screen.
    bool writeNote(const QString &name, const QString &text, bool visible, int slot)
    {
        const QVariantMap record{
            {"name", name},
            {"text", AES256::encryptString(text, AppDelegate::passphrase)},
            {"visible", visible},
            {"colour", "Blue"},
            {"length", qint64(text.size())},
            {"origin", KeyedArchive::archivePoint(QPointF(40, 560 - slot * 170))},
            {"winSize", KeyedArchive::archiveSize(QSizeF(240, 150))},
        };
        return QDir().mkpath(profile.noteFolder()) &&
               PropertyList::writeToFile(record, profile.noteFolder() + u'/' + name);
    }

    bool isVisibleInFile(const QString &name) const
    {
        return profile.record(name).value_or(QVariantMap()).value("visible").toBool();
    }

    bool click(QPoint at, int button = 1) const
    {
        return xvfb
            .xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                      QString::number(button)})
            .succeeded();
    }

    // The centre of a button cell of the manager: column 0 is the last one, 1 the one before.
    static QPoint buttonCell(const QRect &manager, int row, int fromTheRight)
    {
        return {manager.right() - buttonColumnWidth * fromTheRight - buttonColumnWidth / 2,
                manager.top() + rowHeight + row * rowHeight + rowHeight / 2};
    }

    std::optional<Window> placed(const std::optional<Window> &window) const
    {
        if (!window || !xvfb.moveAndResize(*window, browserPlace))
            return std::nullopt;
        return window;
    }
};

TEST_F(BrowsersTest, NoteManagerFromTheNoteMenuRestoresAndTrashesWithClicks)
{
    ASSERT_TRUE(writeNote("20240101000001", "Open note", true, 0));
    ASSERT_TRUE(writeNote("20240101000002", "Closed alpha", false, 1));
    ASSERT_TRUE(writeNote("20240101000003", "Closed beta", false, 2));
    std::unique_ptr<NotelarkProcess> app = launch();
    const std::optional<Window> note = xvfb.waitForWindow("^Open note$");
    ASSERT_TRUE(note) << str(app->standardError());

    const QRect noteGeometry = xvfb.windowGeometry(*note).value();
    ASSERT_TRUE(click(noteGeometry.topLeft() + QPoint(noteGeometry.width() / 2, 6), 3));
    QThread::msleep(300); // the menu maps after the click returns
    ASSERT_TRUE(xvfb.xdotool({"key", "m"}).succeeded());
    const std::optional<Window> manager = placed(xvfb.waitForWindow("^Note Manager$"));
    ASSERT_TRUE(manager) << "the note menu did not open the note manager\n"
                         << str(app->standardError());

    // Rows in folder order: alpha, then beta. Restore alpha with its row's button.
    ASSERT_TRUE(click(buttonCell(browserPlace, 0, 0)));
    ASSERT_TRUE(xvfb.waitForWindow("^Closed alpha$")) << str(app->standardError());
    EXPECT_TRUE(waitUntil([&] { return isVisibleInFile("20240101000002"); }))
        << "the restored note was not saved as open";

    // Beta is now the first row; its trash button deletes its file at once.
    ASSERT_TRUE(click(buttonCell(browserPlace, 0, 1)));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(profile.noteFolder() + "/20240101000003"); }))
        << str(app->standardError());
    EXPECT_EQ(profile.noteNames(), QStringList({"20240101000001", "20240101000002"}));
    EXPECT_EQ(xvfb.visibleWindows("^Closed beta$").size(), 0);

    ASSERT_TRUE(xvfb.key(*note, "ctrl+q"));
    EXPECT_EQ(app->waitForExit(), 0) << str(app->standardError());
}

TEST_F(BrowsersTest, SearchByTypingThenChoosingAClosedNoteReopensIt)
{
    ASSERT_TRUE(writeNote("20240101000001", "Pears are open", true, 0));
    ASSERT_TRUE(writeNote("20240101000002", "Apples, closed for now", false, 1));
    ASSERT_TRUE(writeNote("20240101000003", "Nothing here", false, 2));
    std::unique_ptr<NotelarkProcess> app = launch();
    const std::optional<Window> note = xvfb.waitForWindow("^Pears are open$");
    ASSERT_TRUE(note) << str(app->standardError());

    ASSERT_TRUE(xvfb.key(*note, "ctrl+f"));
    const std::optional<Window> search = placed(xvfb.waitForWindow("^Search$"));
    ASSERT_TRUE(search) << "Ctrl+F did not open the search window\n" << str(app->standardError());

    // The field has the focus; the search runs as the letters arrive. Tab to the results
    // and the arrow key chooses the only row: the closed note comes back.
    ASSERT_TRUE(xvfb.type(*search, "APPLES"));
    ASSERT_TRUE(xvfb.key(*search, "Tab"));
    ASSERT_TRUE(xvfb.key(*search, "Down"));
    ASSERT_TRUE(xvfb.waitForWindow("^Apples, closed for now$")) << str(app->standardError());
    EXPECT_TRUE(app->standardError().contains("stickie is not visible"));
    EXPECT_TRUE(waitUntil([&] { return isVisibleInFile("20240101000002"); }));
    EXPECT_FALSE(isVisibleInFile("20240101000003"));

    ASSERT_TRUE(xvfb.key(*note, "ctrl+q"));
    EXPECT_EQ(app->waitForExit(), 0) << str(app->standardError());
}
