#include "FileDialogSavePanel.h"

#include "AboveEveryWindow.h"
#include "ModalSession.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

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

SavePanelResult FileDialogSavePanel::runModal(const SavePanelRequest &request)
{
    TypedFileDialog dialog(request.allowedFileType);
    dialog.setDirectory(startFolder());
    configure(dialog, request);
    SavePanelResult result;
    {
        const AboveEveryWindow above(dialog);
        const ModalSession modal;
        result.accepted = dialog.exec() == QDialog::Accepted;
    }
    const QString chosen = chosenFile(dialog, request.allowedFileType);
    if (result.accepted && !chosen.isNull()) {
        result.path = chosen;
        rememberFolderOf(chosen);
    }
    return result;
}

void FileDialogSavePanel::configure(QFileDialog &dialog, const SavePanelRequest &request)
{
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter.isEmpty()
                             ? QStringLiteral("*.%1").arg(request.allowedFileType)
                             : request.filter);
    dialog.setDefaultSuffix(request.allowedFileType);
    if (!request.proposedName.isEmpty())
        dialog.selectFile(request.proposedName);
}

QString FileDialogSavePanel::startFolder() const
{
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void FileDialogSavePanel::rememberFolderOf(const QString &path)
{
    m_lastFolder = QFileInfo(path).absolutePath();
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
