// The application's own windows fit the screen they are called to, whatever the scale factor,
// and their text reads on every colour the user can give them, in light and dark palettes.

#include "AppWindowsFixture.h"

#include "note/ColourPalette.h"
#include "platform/WindowPlacement.h"
#include "prefs/AccountForm.h"
#include "ui_AccountForm.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Each test starts after launchWithWindows(), and the helper below places the note that the
// application windows are then opened from.
class WindowFitTest : public AppWindowsFixture
{
protected:
    void SetUp() override { launchWithWindows(); }

    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // A key note of ordinary size at the given place of the screen.
    StickieWindow *noteAt(Qt::Alignment corner)
    {
        StickieWindow *note = harness.visibleControllers().front()->window();
        const QSize size(200, 150);
        QRect frame(QPoint(), size);
        const QRect screen = available();
        // The frame starts centred, and each flag pushes one edge flush with the screen's edge.
        // Qt::AlignCenter carries only the HCenter and VCenter bits, so none of the four tests
        // match and the note stays centred.
        frame.moveCenter(screen.center());
        if (corner & Qt::AlignLeft)
            frame.moveLeft(screen.left());
        if (corner & Qt::AlignRight)
            frame.moveRight(screen.right());
        if (corner & Qt::AlignTop)
            frame.moveTop(screen.top());
        if (corner & Qt::AlignBottom)
            frame.moveBottom(screen.bottom());
        note->setGeometry(frame);
        makeKey(note);
        return note;
    }
};

} // namespace

TEST_F(WindowFitTest, EachWindowOpensWholeOnTheScreenOfItsNoteCentredOnIt)
{
    const Qt::Alignment places[] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignTop,
                                    Qt::AlignRight | Qt::AlignTop, Qt::AlignLeft | Qt::AlignBottom,
                                    Qt::AlignRight | Qt::AlignBottom};
    // There are five note places, the centre and the four corners, so at a corner a window centred
    // on its note has to slide or shrink to stay whole.
    for (const AppWindow &entry : appWindows()) {
        for (const Qt::Alignment place : places) {
            SCOPED_TRACE(testing::Message() << entry.name << " at " << int(place));
            StickieWindow *note = noteAt(place);
            QWidget *window = entry.open(*this);
            // frameGeometry includes the window manager's decoration, so the title bar must also
            // lie within the available area.
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(available().contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                << " on " << available().width() << "x" << available().height();
            if (place == Qt::AlignCenter) {
                // Within what the window manager's frame shifts it by.
                EXPECT_LE(
                    (window->geometry().center() - note->geometry().center()).manhattanLength(),
                    40);
            }
            // Whatever had to give, the window's content is still all reachable: nothing is
            // squeezed below what it needs.
            EXPECT_GE(window->width(),
                      std::min(window->minimumSizeHint().width(), available().width()));
            window->close();
        }
    }
}

// Expected rectangles are client areas, and with the 4, 30, 4, 4 frame margins added they must
// still fit in 640x512. The first case, centred on its caller at (320,250), stays put. The second
// wants 700 high, but only 512 - 30 - 4 = 478 fits, so it shrinks to that at y 30, and x 320 - 230
// = 90 centres it on the caller.
TEST(WindowPlacement, ShrinksToTheScreenAndSlidesInsideIt)
{
    const QRect screen(0, 0, 640, 512); // 1280x1024 at scale factor 2
    const QMargins frame(4, 30, 4, 4);
    const struct {
        QSize wanted;
        QRect caller;
        QRect expected;
    } cases[] = {
        {{200, 100}, QRect(220, 200, 200, 100), QRect(220, 200, 200, 100)},
        {{460, 700}, QRect(220, 200, 200, 100), QRect(90, 30, 460, 478)},
        {{800, 300}, QRect(0, 0, 100, 100), QRect(4, 30, 632, 300)},
        {{300, 200}, QRect(600, 480, 40, 32), QRect(336, 308, 300, 200)},
        {{300, 200}, QRect(), QRect(170, 169, 300, 200)},
    };
    // The third is wider than 640 - 8 = 632, so it takes x 4, and its centred y of -100 slides
    // down to 30. The fourth, centred on (620,496), slides back to x 636 - 300 = 336 and y 508 -
    // 200 = 308. The last has no caller, so only the screen places it.
    for (const auto &c : cases) {
        const QRect placed = WindowPlacement::placement(c.wanted, c.caller, screen, frame);
        EXPECT_EQ(placed, c.expected)
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_TRUE(screen.contains(placed.marginsAdded(frame)));
    }
}

TEST_F(WindowFitTest, TextReadsOnEveryColourInLightAndDarkPalettes)
{
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
    dark.setColor(QPalette::Window, QColor(46, 52, 54));
    const struct {
        const char *name;
        QPalette palette;
    } palettes[] = {{"light", desktop}, {"dark", dark}};
    for (const auto &p : palettes) {
        QApplication::setPalette(p.palette);
        for (const QString &colour : ColourPalette::menuNames()) {
            SCOPED_TRACE(testing::Message() << p.name << " " << colour.toStdString());
            // Both windows take the note colour, and every label's text and the console's text
            // must then reach a contrast of 4.5 against it, the accessibility guidelines' minimum
            // for ordinary text.
            const QColor background = ColourPalette::colourForName(colour);
            preferences->setColour(colour);
            console->setColour(colour);
            for (QLabel *label : preferences->findChildren<QLabel *>())
                EXPECT_GE(ColourPalette::contrastRatio(label->palette().color(QPalette::WindowText),
                                                       background),
                          4.5)
                    << label->objectName().toStdString();
            const QColor consoleText = console->textView()->palette().color(QPalette::Text);
            EXPECT_GE(ColourPalette::contrastRatio(consoleText, background), 4.5);
            // The console's own dark gray wherever it reads.
            if (ColourPalette::contrastRatio(QColor(85, 85, 85), background) >= 4.5) {
                EXPECT_EQ(consoleText, QColor(85, 85, 85));
            }
        }
    }
    QApplication::setPalette(desktop);
}

// The ratio is (L1 + 0.05) / (L2 + 0.05) of the lighter and the darker relative luminance, so
// black on white gives 1.05 / 0.05 = 21 and a colour on itself gives 1. Each pair is checked both
// ways round, within 0.03.
TEST(ColourContrast, RatiosAsAccessibilityGuidelinesComputeThem)
{
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(128, 128, 128), Qt::white, 3.95},
        {QColor(85, 85, 85), Qt::white, 7.46},
        {QColor(128, 128, 128), QColor(242, 166, 61), 1.94}, // the old console text on Orange
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(ColourPalette::contrastRatio(c.a, c.b), c.ratio, 0.03);
        EXPECT_NEAR(ColourPalette::contrastRatio(c.b, c.a), c.ratio, 0.03);
    }
}

// A message about a bad server must go as soon as the kind or the server text changes, here by one
// Backspace, and the sign-in and sign-out buttons must follow whether an account is signed in.
TEST_F(WindowFitTest, TheAccountFormsMessagesAndButtonsNeverContradictEachOther)
{
    Ui::AccountForm &form = preferences->accountForm()->ui();
    AccountForm *account = preferences->accountForm();
    form.serverChoice->setChecked(true);
    form.serverField->setText(QStringLiteral("not a server"));
    form.signInButton->click();
    ASSERT_FALSE(account->formMessage().isEmpty());
    // The error is about the server field: it goes when the kind or the field changes.
    form.folderChoice->setChecked(true);
    EXPECT_TRUE(account->formMessage().isEmpty());
    form.serverChoice->setChecked(true);
    form.signInButton->click();
    ASSERT_FALSE(account->formMessage().isEmpty());
    QTest::keyClick(form.serverField, Qt::Key_Backspace);
    EXPECT_TRUE(account->formMessage().isEmpty());

    // synced is a temporary folder that is removed at the end of scope. Signing in with it
    // disables sign-in and enables sign-out, and signing out swaps them back.
    QTemporaryDir synced;
    EXPECT_TRUE(form.signInButton->isEnabled());
    defaults().setInteger(1, QStringLiteral("storeOption"));
    ASSERT_TRUE(account->signInWithFolder(synced.path(), QString()));
    EXPECT_FALSE(form.signInButton->isEnabled());
    EXPECT_TRUE(form.signOutButton->isEnabled());
    // Sync storage is already the choice: nothing asks to choose it.
    EXPECT_FALSE(account->formMessage().contains(QStringLiteral("Choose")));
    ASSERT_TRUE(account->signOut());
    EXPECT_TRUE(form.signInButton->isEnabled());
    EXPECT_FALSE(form.signOutButton->isEnabled());
}
