#pragma once

#include "note/StickieBackgroundView.h"

#include <QColor>
#include <QList>

#include <memory>

class AppDelegate;
class QPlainTextEdit;

namespace Ui {
class ConsoleWindow;
}

// The console window: everything the process writes to standard error, on the window's
// colour, with a find bar (Ctrl+F).
class ConsoleWindow : public StickieBackgroundView
{
    Q_OBJECT
public:
    explicit ConsoleWindow(AppDelegate &app, QWidget *parent = nullptr);
    ~ConsoleWindow() override;

    QPlainTextEdit *textView() const;
    void showFindBar();
    // Selects the next (or previous) match, wrapping round; false when there is none.
    bool findNext(bool backwards = false);

    // The console's text colour: one third white, as the desktop it was first written for
    // draws its dark gray.
    static QColor darkGray() { return QColor(85, 85, 85); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Dark gray text where it reads on the window's colour, black or white elsewhere.
    void keepTextReadable();
    void showTextViewMenu(const QPoint &position);

    std::unique_ptr<Ui::ConsoleWindow> m_ui;
    QList<QAction *> m_menuActions;
};
