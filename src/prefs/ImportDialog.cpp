#include "ImportDialog.h"

#include "ui_BringNotesDialog.h"

#include "app/AppDelegate.h"
#include "import/ImportSources.h"
#include "import/NoteImport.h"

#include <QPushButton>

ImportDialog::ImportDialog(AppDelegate &app, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::BringNotesDialog>()), m_app(app)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("Import from Other Apps"));
    m_ui->promptLabel->setText(
        tr("Notes of these apps are on this computer. Each note is imported once; the other "
           "apps' files are left as they are."));
    for (const auto &source : ImportSources::all()) {
        const ImportScan scan = source->scan();
        if (!scan.found)
            continue;
        auto *item = new QListWidgetItem(NoteImport::countLine(source->displayName(), scan),
                                         m_ui->choiceList);
        item->setData(Qt::UserRole, source->key());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    m_importButton = m_ui->buttonBox->addButton(tr("Import"), QDialogButtonBox::ActionRole);
    m_importButton->setEnabled(foundAny());
    if (!foundAny())
        m_ui->resultLabel->setText(tr("No other app's notes were found."));
    connect(m_importButton, &QPushButton::clicked, this, &ImportDialog::importChecked);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ImportDialog::~ImportDialog() = default;

bool ImportDialog::foundAny() const
{
    return m_ui->choiceList->count() > 0;
}

void ImportDialog::importChecked()
{
    QStringList lines;
    for (int row = 0; row < m_ui->choiceList->count(); ++row) {
        const QListWidgetItem *item = m_ui->choiceList->item(row);
        if (item->checkState() != Qt::Checked)
            continue;
        if (const auto summary = m_app.importNotes(item->data(Qt::UserRole).toString()))
            lines += *summary;
    }
    m_ui->resultLabel->setText(lines.isEmpty() ? tr("Nothing was ticked.") : lines.join(u'\n'));
}
