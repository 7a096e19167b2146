#pragma once

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QVariantMap>

#include <memory>

class AppDelegate;
class BrowserTable;

class UserDefaults;

namespace Ui {
class NoteManager;
}

// The note manager: a window that lists the closed notes of the store in use, each with a
// trash button that deletes it and a restore button that reopens it.
class StickieDataManager : public QObject
{
    Q_OBJECT
public:
    explicit StickieDataManager(AppDelegate &app, QObject *parent = nullptr);
    ~StickieDataManager() override;

    // Brings the window to the front and rebuilds the list from the store.
    void showManager();
    int numberOfRowsInTableView(const QTableView *tableView) const;
    // The text of one cell of the list, by column identifier.
    QString tableViewTextForTableColumn(const QString &identifier, int row) const;
    // "name" sorts by the summary shown, "length" by the text's length, "colour" by its name.
    void tableViewSortDescriptorsDidChange(const QString &identifier, Qt::SortOrder order);
    // The buttons of a row; a tag outside the list does nothing.
    void tableViewNewDeleteMatchAction(int tag);
    void tableViewNewRestoreMatchAction(int tag);
    void permanentlyDeleteMatch(const QVariantMap &match);
    void deleteMatch(const QVariantMap &match) { permanentlyDeleteMatch(match); }
    QString getStickieDirectory();

    UserDefaults *defaults = nullptr;
    QPointer<QTableView> mainTableView;
    QPointer<QWidget> mainWindow;
    QPointer<QProgressBar> progIndicator;
    QList<QVariantMap> matches;

    BrowserTable *table() const { return m_table; }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reloadKeepingRow(int row);

    AppDelegate &m_app;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Ui::NoteManager> m_ui;
    BrowserTable *m_table = nullptr;
};
