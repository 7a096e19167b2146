// The keyboard of the application's own windows, driven with real key events: Escape closes,
// Return presses the default button, Tab runs in reading order.

#include "AppWindowsFixture.h"

#include "prefs/AccountForm.h"
#include "ui_AccountForm.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// Each test starts after launchWithWindows(), and Tab walks send real key events to
// keyReceiver(window).
class WindowKeysTest : public AppWindowsFixture
{
protected:
    void SetUp() override { launchWithWindows(); }

    // The widgets Tab visits from the one that has the keyboard, once round.
    static QList<QWidget *> tabRound(QWidget *window)
    {
        // The list is empty when nothing has focus. Otherwise the walk stops when focus returns to
        // the first widget, lands on a widget already visited or on none, or after 50 presses, so
        // a chain that never comes back still ends.
        QList<QWidget *> visited;
        QWidget *first = QApplication::focusWidget();
        if (!first)
            return visited;
        visited.append(first);
        for (int step = 0; step < 50; ++step) {
            QTest::keyClick(keyReceiver(window), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == first || visited.contains(now))
                break;
            visited.append(now);
        }
        return visited;
    }
};

} // namespace

TEST_F(WindowKeysTest, EscapeClosesEachWindow)
{
    for (const AppWindow &entry : appWindows()) {
        SCOPED_TRACE(entry.name);
        QWidget *window = openWithKeyboard(entry);
        ASSERT_TRUE(window->isVisible());
        QTest::keyClick(keyReceiver(window), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(WindowKeysTest, EscapeInTheConsolesFindBarClosesTheBarBeforeTheWindow)
{
    // Ctrl+F in the console's text view must move focus into a line edit. The first Escape hides
    // only that field, and the second, sent to the window, closes the window.
    QWidget *window = openWithKeyboard(appWindows().at(1));
    console->textView()->setFocus();
    QTest::keyClick(console->textView(), Qt::Key_F, Qt::ControlModifier);
    QWidget *field = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(field));

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(field->isVisible());
    QTest::keyClick(keyReceiver(window), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Return in the server field tries to sign in. Unusable text gives a message quoting it and writes
// no account.plist, while a well-formed address, signed in with the keypad Enter from the
// passphrase field, writes it.
TEST_F(WindowKeysTest, ReturnInAnAccountFieldSignsInAndShowsWhatWentWrong)
{
    openWithKeyboard(appWindows().at(0));
    Ui::AccountForm &form = preferences->accountForm()->ui();
    form.serverChoice->setChecked(true);
    form.serverField->setFocus();
    QTest::keyClicks(form.serverField, QStringLiteral("not a server"));
    QTest::keyClick(form.serverField, Qt::Key_Return);
    EXPECT_TRUE(preferences->accountForm()->formMessage().contains(QStringLiteral("not a server")));
    EXPECT_FALSE(QFile::exists(harness.env.configFolder() + "/account.plist"));

    form.serverField->clear();
    QTest::keyClicks(form.serverField, QStringLiteral("redis://127.0.0.1:1/0"));
    form.passphraseField->setFocus();
    QTest::keyClick(form.passphraseField, Qt::Key_Enter);
    EXPECT_TRUE(QFile::exists(harness.env.configFolder() + "/account.plist"));
}

TEST_F(WindowKeysTest, TabVisitsEachWindowsControlsInReadingOrder)
{
    for (const AppWindow &entry : appWindows()) {
        SCOPED_TRACE(entry.name);
        QWidget *window = openWithKeyboard(entry);
        // The window is made at least 480x360 and at least its size hint, so its controls have
        // room before their places are compared.
        window->resize(window->sizeHint().expandedTo(QSize(480, 360)));
        QList<QWidget *> round = tabRound(window);
        ASSERT_FALSE(round.isEmpty());
        // Reading order from the first control of the window: each next one lower down, or on
        // the same row further right.
        std::sort(round.begin(), round.end(), [window](QWidget *a, QWidget *b) {
            return a->mapTo(window, QPoint()).y() < b->mapTo(window, QPoint()).y();
        });
        QWidget *top = round.first();
        QApplication::setActiveWindow(window);
        // Tab is walked again from that control, so fromTop lists the chain in the order the user
        // meets it.
        top->setFocus();
        const QList<QWidget *> fromTop = tabRound(window);
        for (int i = 1; i < fromTop.size(); ++i) {
            const QRect previous(fromTop[i - 1]->mapTo(window, QPoint()), fromTop[i - 1]->size());
            const QRect next(fromTop[i]->mapTo(window, QPoint()), fromTop[i]->size());
            SCOPED_TRACE(testing::Message() << fromTop[i - 1]->objectName().toStdString() << " -> "
                                            << fromTop[i]->objectName().toStdString());
            // Two controls share a row when their centres are less than half the taller height
            // apart. With heights 24 and 30 and centres 5 apart, 5 < 15, so the next control must
            // start at or right of the previous right edge; otherwise its centre must be lower.
            const bool sameRow = std::abs(next.center().y() - previous.center().y()) <
                                 std::max(previous.height(), next.height()) / 2;
            EXPECT_TRUE(sameRow ? next.left() >= previous.right()
                                : next.center().y() > previous.center().y())
                << "from (" << previous.x() << "," << previous.y() << ") to (" << next.x() << ","
                << next.y() << ")";
        }
        window->close();
    }
}

TEST_F(WindowKeysTest, EveryButtonHasItsOwnMnemonicInItsWindow)
{
    for (QWidget *window :
         {static_cast<QWidget *>(preferences.get()), static_cast<QWidget *>(console.get())}) {
        SCOPED_TRACE(qPrintable(window->windowTitle()));
        QStringList taken;
        // Every button with text needs an & before a character, and that character, lowercased,
        // must be unique in the window, so "&Save" and "&Send" would both take s.
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            const QString text = button->text();
            if (text.isEmpty())
                continue; // a button of pictures only, such as a scroll bar's
            const qsizetype at = text.indexOf(u'&');
            ASSERT_TRUE(at >= 0 && at + 1 < text.size()) << qPrintable(text);
            const QString letter = text.mid(at + 1, 1).toLower();
            EXPECT_FALSE(taken.contains(letter)) << qPrintable(text);
            taken << letter;
        }
        // An & on a label gives a mnemonic, which needs a buddy to pass focus to.
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->text().contains(u'&')) {
                EXPECT_TRUE(label->buddy()) << qPrintable(label->text());
            }
        }
    }
}
