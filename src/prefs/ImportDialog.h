#pragma once

#include <QDialog>

#include <memory>

class AppDelegate;
class QPushButton;

namespace Ui {
class BringNotesDialog;
}

// Offers the notes of the other apps found on this machine, each app with its count, and
// imports the ticked ones into the store in use.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ImportDialog(AppDelegate &app, QWidget *parent = nullptr);
    ~ImportDialog() override;

    // Whether any other app's notes were found.
    bool foundAny() const;
    // The action of the Import button; the summary shows in the dialog.
    void importChecked();

private:
    std::unique_ptr<Ui::BringNotesDialog> m_ui;
    AppDelegate &m_app;
    QPushButton *m_importButton = nullptr;
};
