#include "RestoreDialog.h"

#include "ui_BringNotesDialog.h"

#include "app/AppDelegate.h"
#include "import/NoteBackup.h"

#include <QLocale>
#include <QPushButton>

RestoreDialog::RestoreDialog(AppDelegate &app, const QString &backupFolder, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::BringNotesDialog>()), m_app(app)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("Restore"));
    m_ui->promptLabel->setText(
        tr("Choose a backup. Its notes are added; a note whose name is taken comes back as an "
           "extra note, and no note is overwritten."));
    for (const NoteBackup::Entry &entry : NoteBackup(backupFolder).list()) {
        auto *item =
            new QListWidgetItem(tr("%1: %n note(s)", nullptr, entry.notes)
                                    .arg(QLocale().toString(entry.day, QLocale::LongFormat)),
                                m_ui->choiceList);
        item->setData(Qt::UserRole, entry.path);
    }
    m_restoreButton = m_ui->buttonBox->addButton(tr("Restore"), QDialogButtonBox::ActionRole);
    m_restoreButton->setEnabled(false);
    if (m_ui->choiceList->count() == 0)
        m_ui->resultLabel->setText(tr("There is no backup yet."));
    connect(m_ui->choiceList, &QListWidget::currentRowChanged, this,
            [this](int row) { m_restoreButton->setEnabled(row >= 0); });
    connect(m_restoreButton, &QPushButton::clicked, this, &RestoreDialog::restoreSelected);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

RestoreDialog::~RestoreDialog() = default;

void RestoreDialog::selectRow(int row)
{
    m_ui->choiceList->setCurrentRow(row);
}

void RestoreDialog::restoreSelected()
{
    const QListWidgetItem *item = m_ui->choiceList->currentItem();
    if (!item)
        return;
    const auto summary = m_app.restoreBackup(item->data(Qt::UserRole).toString());
    m_ui->resultLabel->setText(summary.value_or(tr("That backup can no longer be read.")));
}
