#pragma once

#include "app/TrashedStickie.h"
#include "browsers/BrowserTableModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QStringList>
#include <QTableView>
#include <QVariantMap>

#include <memory>
#include <variant>

class AppDelegate;
class BrowserTable;

class UserDefaults;

// A window that lists note records in a BrowserTable: the note manager and the search window.
// It owns the window, answers the table's row count from `matches`, and detaches the table
// before the window goes, so the table never calls back into a half-destroyed browser.
class BrowserWindow : public QObject
{
    Q_OBJECT
public:
    ~BrowserWindow() override;

    virtual void showManager() = 0;
    int numberOfRowsInTableView(const QTableView *tableView) const;
    // The text of one cell of the list, by column identifier. Every browser shows the note's
    // summary under "name" and its colour's name under "colour"; the other columns are its own.
    QString tableViewTextForTableColumn(const QString &identifier, int row) const;
    // "name" sorts by the summary shown, "colour" by the colour's name, the others by the
    // browser's own keys.
    void tableViewSortDescriptorsDidChange(const QString &identifier, Qt::SortOrder order);
    void permanentlyDeleteMatch(const QVariantMap &match);
    void deleteMatch(const QVariantMap &match) { permanentlyDeleteMatch(match); }
    QString getStickieDirectory();

    UserDefaults *defaults = nullptr;
    QPointer<QTableView> mainTableView;
    QPointer<QWidget> mainWindow;
    QPointer<QProgressBar> progIndicator;
    QList<QVariantMap> matches;

    BrowserTable *table() const { return m_table; }

protected:
    static inline const QString nameColumn = QStringLiteral("name");
    static inline const QString colourColumn = QStringLiteral("colour");

    BrowserWindow(AppDelegate &app, QObject *parent);

    virtual QString ownColumnText(const QString &identifier, const QVariantMap &match) const = 0;
    // A null QVariant sorts first.
    virtual QVariant ownColumnSortKey(const QString &identifier,
                                      const QVariantMap &match) const = 0;

    // The widget the form is set up on.
    QWidget *window() const { return m_window.get(); }
    // Call once the form is set up: the table takes the view, and the key presses on the view
    // reach eventFilter.
    void attachTable(QTableView *view, QProgressBar *spinner,
                     QList<BrowserTableModel::Column> columns, QStringList sortableColumns);
    // Empties the list first, so the view never holds rows that are gone, then brings the
    // window forward with focus in the given widget and the spinner running.
    void bringForwardEmpty(QWidget *focus);
    // After a deletion and the list's rebuild: the note in the Trash, or why it stayed.
    virtual void matchDeleted(const std::variant<TrashedStickie, QString> &outcome)
    {
        Q_UNUSED(outcome)
    }
    // Reopens a closed note and drops it from the list; the caller reloads the table.
    void restoreMatch(const QVariantMap &match);

    AppDelegate &m_app;
    BrowserTable *m_table = nullptr;

private:
    std::unique_ptr<QWidget> m_window;
    bool m_closing = false;
};
