#pragma once

#include "browsers/NoteSearch.h"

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
class Search;
}

// The search window: every note of the store in use is read when it is shown, and each search
// decrypts their texts again and lists the notes holding the term with the text around the
// first hit. Choosing a row brings an open note forward or reopens a closed one.
class NoteSearchManager : public QObject
{
    Q_OBJECT
public:
    explicit NoteSearchManager(AppDelegate &app, QObject *parent = nullptr);
    ~NoteSearchManager() override;

    // Brings the window to the front, reads every note and searches when the field holds a
    // term.
    void showManager();
    // Searches the notes read by the last showManager for the field's term, as typed.
    void searchRaverere();
    static TextRange extendRange(TextRange range, const QString &string, qint32 count)
    {
        return NoteSearch::extendRange(range, string, count);
    }
    int numberOfRowsInTableView(const QTableView *tableView) const;
    QString tableViewTextForTableColumn(const QString &identifier, int row) const;
    // "name" sorts by the summary shown, "colour" by its name, "closed" open notes first,
    // "context" by the context's text.
    void tableViewSortDescriptorsDidChange(const QString &identifier, Qt::SortOrder order);
    void tableViewSelectionDidChange();
    void tableViewNewRestoreMatchAction(const QVariantMap &match);
    void tableViewNewDeleteMatchAction(int tag);
    void permanentlyDeleteMatch(const QVariantMap &match);
    void deleteMatch(const QVariantMap &match) { permanentlyDeleteMatch(match); }
    QString getStickieDirectory();

    UserDefaults *defaults = nullptr;
    QPointer<QTableView> mainTableView;
    QPointer<QWidget> mainWindow;
    QPointer<QProgressBar> progIndicator;
    QPointer<QLineEdit> searchField;
    QList<QVariantMap> allnotes;
    QList<QVariantMap> matches;

    BrowserTable *table() const { return m_table; }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    AppDelegate &m_app;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Ui::Search> m_ui;
    BrowserTable *m_table = nullptr;
};
