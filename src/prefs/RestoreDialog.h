#pragma once

#include <QDialog>

#include <memory>

class AppDelegate;
class QPushButton;

namespace Ui {
class BringNotesDialog;
}

// Lists the daily backups, newest first, and brings back the notes of the chosen one as extra
// notes, overwriting none.
class RestoreDialog : public QDialog
{
    Q_OBJECT
public:
    RestoreDialog(AppDelegate &app, const QString &backupFolder, QWidget *parent = nullptr);
    ~RestoreDialog() override;

    // Selects the backup in `row` (0 the newest).
    void selectRow(int row);
    // The action of the Restore button; the summary shows in the dialog.
    void restoreSelected();

private:
    std::unique_ptr<Ui::BringNotesDialog> m_ui;
    AppDelegate &m_app;
    QPushButton *m_restoreButton = nullptr;
};
