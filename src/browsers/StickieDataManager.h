#pragma once

#include "browsers/BrowserWindow.h"

#include <memory>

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

private:
    // "length": the text's length.
    QString ownColumnText(const QString &identifier, const QVariantMap &match) const override;
    QVariant ownColumnSortKey(const QString &identifier, const QVariantMap &match) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reloadKeepingRow(int row);

    std::unique_ptr<Ui::NoteManager> m_ui;
};
