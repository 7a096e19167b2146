// The picture the AppStream metadata shows: the real binary on a private X server with a few
// notes of different colours, captured from the screen. `make screenshot` copies it into
// packaging/.

#include "NoteProfile.h"
#include "NotelarkProcess.h"
#include "NotelarkTest.h"
#include "WaitUntil.h"

#include "app/AppDelegate.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "store/AES256.h"

#include <QDir>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

class ScreenshotTest : public NotelarkTest
{};

TEST_F(ScreenshotTest, NotesOfSeveralColoursOnTheScreen)
{
    struct Note {
        const char *name;
        const char *text;
        const char *colour;
        QPointF origin; // bottom-left, as records keep it
        QSizeF size;
    };
    const Note notes[] = {
        {"20261212090000001", "Call the dentist\nThursday 10:30", "Yellow", {120, 430}, {260, 200}},
        {"20261212090000002",
         "Groceries\n- milk\n- bread\n- oranges",
         "Green",
         {440, 380},
         {240, 260}},
        {"20261212090000003",
         "Ideas for the talk:\nstart with the demo",
         "Blue",
         {740, 460},
         {300, 170}},
        {"20261212090000004", "Water the plants", "Pink", {300, 120}, {220, 140}},
    };
    QDir().mkpath(profile.noteFolder());
    for (const Note &note : notes) {
        const QVariantMap record{
            {"name", note.name},
            {"text", AES256::encryptString(note.text, AppDelegate::passphrase)},
            {"visible", true},
            {"colour", note.colour},
            {"origin", KeyedArchive::archivePoint(note.origin)},
            {"winSize", KeyedArchive::archiveSize(note.size)}};
        ASSERT_TRUE(PropertyList::writeToFile(record, profile.noteFolder() + "/" + note.name));
    }
    const auto app = launch();
    ASSERT_TRUE(xvfb.waitForWindowCount(4)) << app->standardError().toStdString();
    ASSERT_TRUE(xvfb.waitForWindow("^Water the plants$"));

    const QString folder = QStringLiteral(NOTELARK_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + "/screenshot.png";
    // Mapped is not yet painted: on a busy machine the first captures can be a bare screen.
    QSet<QRgb> colours;
    QImage image;
    e2e::waitUntil([&] {
        const auto captured =
            xvfb.run("import", {"-display", xvfb.display(), "-window", "root", path});
        image = captured.succeeded() ? QImage(path) : QImage();
        colours.clear();
        for (int y = 0; y < image.height(); y += 8) {
            for (int x = 0; x < image.width(); x += 8)
                colours.insert(image.pixel(x, y));
        }
        return colours.size() > 6;
    });
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), XvfbSession::screenSize());
    // The notes' colours are on it, not an empty screen.
    EXPECT_GT(colours.size(), 6);
}
