#pragma once

#include "browsers/BrowserWindow.h"

#include <memory>
#include <vector>

namespace Ui {
class NoteManager;
}

// The note manager: a window that lists the closed notes of the store in use, each with a
// trash button that deletes it and a restore button that reopens it.
class StickieDataManager : public BrowserWindow
{
    Q_OBJECT
public:
    explicit StickieDataManager(AppDelegate &app, QObject *parent = nullptr);
    ~StickieDataManager() override;

    // Brings the window to the front and rebuilds the list from the store.
    void showManager() override;
    // The buttons of a row; a tag outside the list does nothing.
    void tableViewNewDeleteMatchAction(int tag);
    void tableViewNewRestoreMatchAction(int tag);
    // Undo (and Ctrl+Z): the last deletion still on offer goes back into its store.
    void undoDeletion();
    // How long a deletion can be undone.
    static constexpr double undoPeriod = 10.0;

private:
    // "length": the text's length.
    QString ownColumnText(const QString &identifier, const QVariantMap &match) const override;
    QVariant ownColumnSortKey(const QString &identifier, const QVariantMap &match) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reloadKeepingRow(int row);
    void matchDeleted(const std::variant<TrashedStickie, QString> &outcome) override;
    void showDeletionBar(const QString &message, bool undoable);
    void withdrawUndo(quint64 id);

    struct Undoable {
        quint64 id;
        TrashedStickie trashed;
    };
    // Newest last; each is withdrawn when its time is up.
    std::vector<Undoable> m_undoable;
    quint64 m_nextUndoId = 0;

    std::unique_ptr<Ui::NoteManager> m_ui;
};
