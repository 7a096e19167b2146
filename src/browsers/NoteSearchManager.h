#pragma once

#include "browsers/BrowserWindow.h"
#include "store/NoteSearch.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <memory>

namespace Ui {
class Search;
}

// The search window: every note of the store in use is read when it is shown, and each search
// decrypts their texts again and lists the notes holding the term with the text around the
// first hit. Choosing a row brings an open note forward or reopens a closed one.
class NoteSearchManager : public BrowserWindow
{
    Q_OBJECT
public:
    explicit NoteSearchManager(AppDelegate &app, QObject *parent = nullptr);
    ~NoteSearchManager() override;

    // Brings the window to the front, reads every note and searches when the field holds a
    // term.
    void showManager() override;
    // Searches the notes read by the last showManager for the field's term, as typed.
    void searchRaverere();
    static TextRange extendRange(TextRange range, const QString &string, qint32 count)
    {
        return NoteSearch::extendRange(range, string, count);
    }
    void tableViewSelectionDidChange();
    void tableViewNewRestoreMatchAction(const QVariantMap &match);
    void tableViewNewDeleteMatchAction(int tag);

    QPointer<QLineEdit> searchField;
    QList<QVariantMap> allnotes;

private:
    // "closed" shows YES or NO and sorts open notes first; "context" is the text around the
    // first hit.
    QString ownColumnText(const QString &identifier, const QVariantMap &match) const override;
    QVariant ownColumnSortKey(const QString &identifier, const QVariantMap &match) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Ui::Search> m_ui;
};
