#include "ConsoleWindow.h"

#include "ui_ConsoleWindow.h"

#include "app/AppDelegate.h"
#include "app/ApplicationMenu.h"
#include "note/ColourPalette.h"
#include "platform/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

ConsoleWindow::ConsoleWindow(AppDelegate &app, QWidget *parent)
    : StickieBackgroundView(parent), m_ui(std::make_unique<Ui::ConsoleWindow>())
{
    setWindowFlag(Qt::Window);
    m_ui->setupUi(this);
    m_ui->findBar->hide();
    app.consoleOutputView = m_ui->consoleOutputView;

    // Ctrl+F is taken before any application shortcut, so find works here whatever the
    // note commands bind it to.
    m_ui->consoleOutputView->installEventFilter(this);
    m_ui->findField->installEventFilter(this);
    connect(m_ui->findField, &QLineEdit::textEdited, this, [this] {
        m_ui->consoleOutputView->moveCursor(QTextCursor::Start);
        findNext();
    });

    WindowKeys::closeOnEscape(*this);
    connect(this, &StickieBackgroundView::colourChanged, this, &ConsoleWindow::keepTextReadable);
    keepTextReadable();

    // The application's commands, the colour menu among them, on both right-click menus.
    // Without Search…: its shortcut finds in the console here.
    m_menuActions = app.applicationMenu().windowActions();
    m_menuActions.removeAll(app.applicationMenu().searchAction);
    addActions(m_menuActions + app.applicationMenu().shortcutOnlyActions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        showTextViewMenu(m_ui->consoleOutputView->viewport()->mapFrom(this, position));
    });
    m_ui->consoleOutputView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->consoleOutputView, &QWidget::customContextMenuRequested, this,
            &ConsoleWindow::showTextViewMenu);
}

ConsoleWindow::~ConsoleWindow() = default;

QPlainTextEdit *ConsoleWindow::textView() const
{
    return m_ui->consoleOutputView;
}

void ConsoleWindow::showFindBar()
{
    m_ui->findBar->show();
    m_ui->findField->setFocus();
    m_ui->findField->selectAll();
}

bool ConsoleWindow::findNext(bool backwards)
{
    const QString text = m_ui->findField->text();
    QPlainTextEdit *view = m_ui->consoleOutputView;
    if (text.isEmpty()) {
        m_ui->findResult->clear();
        return false;
    }
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = view->find(text, flags);
    if (!found) {
        view->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);
        found = view->find(text, flags);
    }
    m_ui->findResult->setText(found ? QString() : tr("Not found"));
    return found;
}

bool ConsoleWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->consoleOutputView &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Find)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                showFindBar();
            return true;
        }
    }
    // Escape closes the find bar before it closes the window.
    if (watched == m_ui->findField && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (watched == m_ui->findField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            findNext(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_ui->findBar->hide();
            m_ui->consoleOutputView->setFocus();
            return true;
        }
    }
    return StickieBackgroundView::eventFilter(watched, event);
}

void ConsoleWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        keepTextReadable();
    StickieBackgroundView::changeEvent(event);
}

void ConsoleWindow::keepTextReadable()
{
    const QColor background = ColourPalette::colourForName(colour());
    QPalette window = palette();
    window.setColor(QPalette::WindowText,
                    ColourPalette::readableTextColour(
                        QApplication::palette(this).color(QPalette::WindowText), background));
    setPalette(window);
    QPalette text = m_ui->consoleOutputView->palette();
    text.setColor(QPalette::Text, ColourPalette::readableTextColour(darkGray(), background));
    m_ui->consoleOutputView->setPalette(text);
}

// The colour menu acts on the key window, so this one becomes key before its menu opens.
void ConsoleWindow::showTextViewMenu(const QPoint &position)
{
    activateWindow();
    QApplication::setActiveWindow(this);
    QMenu *menu = m_ui->consoleOutputView->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addActions(m_menuActions);
    menu->popup(m_ui->consoleOutputView->viewport()->mapToGlobal(position));
}
