#include "FileDialogSavePanel.h"

#include "ModalSession.h"

#include <QFileDialog>

namespace {

// Puts the extension on the typed name before the dialog accepts it, so that the question
// about replacing an existing file is asked of the file that will really be written.
class TypedFileDialog : public QFileDialog
{
public:
    explicit TypedFileDialog(QString fileType) : m_fileType(std::move(fileType)) {}

    void accept() override
    {
        const QString chosen = FileDialogSavePanel::chosenFile(*this, m_fileType);
        if (!chosen.isNull() && selectedFiles().constFirst() != chosen)
            selectFile(chosen);
        QFileDialog::accept();
    }

private:
    QString m_fileType;
};

} // namespace

SavePanelResult FileDialogSavePanel::runModal(const QString &allowedFileType)
{
    TypedFileDialog dialog(allowedFileType);
    configure(dialog, allowedFileType);
    SavePanelResult result;
    {
        const ModalSession modal;
        result.accepted = dialog.exec() == QDialog::Accepted;
    }
    const QString chosen = chosenFile(dialog, allowedFileType);
    if (result.accepted && !chosen.isNull())
        result.path = chosen;
    return result;
}

void FileDialogSavePanel::configure(QFileDialog &dialog, const QString &allowedFileType)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.%1").arg(allowedFileType));
    dialog.setDefaultSuffix(allowedFileType);
}

QString FileDialogSavePanel::chosenFile(const QFileDialog &dialog, const QString &allowedFileType)
{
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.constFirst().isEmpty())
        return {};
    return withExtension(files.constFirst(), allowedFileType);
}

QString FileDialogSavePanel::withExtension(const QString &path, const QString &allowedFileType)
{
    const QString extension = u'.' + allowedFileType;
    // Extensions are told apart without regard to case, as file managers do.
    if (path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    // A name typed with a trailing dot asks for an extension; it is not doubled.
    if (path.endsWith(u'.'))
        return path + allowedFileType;
    return path + extension;
}
