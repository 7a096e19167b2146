/*
 * Holds what the note manager and the search window share: the top-level widget, the list of
 * matching records, and the answers the table's callbacks get from that list. A subclass sets up
 * its form on window(), then calls attachTable, which creates the table with callbacks into
 * numberOfRowsInTableView and tableViewTextForTableColumn. The "name" and "colour" columns are
 * answered here, and every other column goes to the subclass's ownColumnText and ownColumnSortKey.
 * The m_closing flag and the destructor's disconnects stop the view from calling back once
 * teardown has started.
 */
#include "BrowserWindow.h"

#include "app/AppDelegate.h"
#include "browsers/BrowserTable.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/WindowKeys.h"
#include "platform/WindowPlacement.h"
#include "store/PlistValue.h"
#include "store/StickieRecord.h"

#include <QApplication>
#include <QItemSelectionModel>

BrowserWindow::BrowserWindow(AppDelegate &app, QObject *parent)
    : QObject(parent), defaults(&UserDefaults::standardUserDefaults()), m_app(app),
      m_window(std::make_unique<QWidget>())
{
    // mainWindow is a guarded pointer to the same widget that m_window owns.
    mainWindow = m_window.get();
    WindowKeys::closeOnEscape(*m_window);
}

// The subclass is gone by now: the window is destroyed here, while nothing of the view can
// reach its handlers or its cells any more.
BrowserWindow::~BrowserWindow()
{
    // From here on the table's callbacks answer 0 rows and empty text, so a repaint during
    // teardown reads nothing.
    m_closing = true;
    if (mainTableView) {
        // Removes every path from the view back into this object: key events, view signals and
        // selection signals.
        mainTableView->removeEventFilter(this);
        mainTableView->disconnect(this);
        if (QItemSelectionModel *selection = mainTableView->selectionModel())
            selection->disconnect(this);
    }
    // The window, and with it the view and the table it parents, goes now, before matches and the
    // other members are destroyed.
    m_window.reset();
}

void BrowserWindow::attachTable(QTableView *view, QProgressBar *spinner,
                                QList<BrowserTableModel::Column> columns,
                                QStringList sortableColumns)
{
    mainTableView = view;
    progIndicator = spinner;
    // The spinner stays hidden until bringForwardEmpty starts a load.
    progIndicator->hide();
    m_table = new BrowserTable(
        view, std::move(columns), std::move(sortableColumns),
        [this] { return m_closing ? 0 : numberOfRowsInTableView(mainTableView); },
        [this](const QString &identifier, int row) {
            return m_closing ? QString() : tableViewTextForTableColumn(identifier, row);
        });
    connect(m_table, &BrowserTable::sortDescriptorsDidChange, this,
            &BrowserWindow::tableViewSortDescriptorsDidChange);
    // Key presses on the view go to this object's eventFilter before the view handles them.
    view->installEventFilter(this);
}

void BrowserWindow::bringForwardEmpty(QWidget *focus)
{
    // The list and the view are emptied before the window shows, so stale rows are never drawn
    // while the caller reloads.
    matches.clear();
    matches.reserve(10);
    m_table->reloadData();
    if (!mainWindow->isVisible())
        WindowPlacement::placeForCaller(*mainWindow, QApplication::activeWindow());
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
    focus->setFocus();
    progIndicator->show();
}

int BrowserWindow::numberOfRowsInTableView(const QTableView *tableView) const
{
    // Any other view gets 0 rows.
    return tableView == mainTableView ? static_cast<int>(matches.size()) : 0;
}

QString BrowserWindow::tableViewTextForTableColumn(const QString &identifier, int row) const
{
    // A row outside matches gives empty text.
    if (row < 0 || row >= matches.size())
        return {};
    const QVariantMap &match = matches.at(row);
    if (identifier == nameColumn)
        return m_app.getSummaryForNote(match);
    // A record without a colour shows an empty cell.
    if (identifier == colourColumn)
        return StickieRecord::fromPlist(match).colour.value_or(QString());
    return ownColumnText(identifier, match);
}

void BrowserWindow::tableViewSortDescriptorsDidChange(const QString &identifier,
                                                      Qt::SortOrder order)
{
    // The key lambda mirrors tableViewTextForTableColumn, except that a missing colour gives a
    // null key, which sorts first, rather than empty text.
    BrowserTableModel::sortRecords(
        matches,
        [this, &identifier](const QVariantMap &match) -> QVariant {
            if (identifier == nameColumn)
                return m_app.getSummaryForNote(match);
            if (identifier == colourColumn) {
                const auto colour = StickieRecord::fromPlist(match).colour;
                return colour ? QVariant(*colour) : QVariant();
            }
            return ownColumnSortKey(identifier, match);
        },
        order);
    // The table is reloaded because sortRecords reorders matches without telling the model.
    m_table->reloadData();
}

void BrowserWindow::restoreMatch(const QVariantMap &match)
{
    Log::atVerbosity(
        4,
        QStringLiteral("instruction received to restore %1").arg(PlistValue::description(match)));
    m_app.restoreStickie(match);
    // Every entry equal to the record is removed from matches. The table is not reloaded here, so
    // the caller must do it.
    matches.removeAll(match);
}

void BrowserWindow::permanentlyDeleteMatch(const QVariantMap &match)
{
    Log::atVerbosity(
        4, QStringLiteral("instruction received to delete %1").arg(PlistValue::description(match)));
    // Deletion goes through the delegate, and the outcome is either the record of the note put in
    // the Trash or the reason it was not.
    const auto outcome = m_app.deleteStickieFromStore(match);
    // The list is rebuilt before matchDeleted, so the subclass sees the list without the deleted
    // note.
    showManager();
    matchDeleted(outcome);
}

QString BrowserWindow::getStickieDirectory()
{
    return m_app.getStickieDirectory();
}
