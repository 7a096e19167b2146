#pragma once

#include "SavePanel.h"

class QFileDialog;

class FileDialogSavePanel : public SavePanel
{
public:
    SavePanelResult runModal(const SavePanelRequest &request) override;

    // A save dialog for the request's file type, with its title, filter and proposed name.
    static void configure(QFileDialog &dialog, const SavePanelRequest &request);
    // The file the dialog has chosen, with the extension added to any name that does not end
    // in it ("ideas.md" becomes "ideas.md.txt"); a null string when nothing is chosen.
    static QString chosenFile(const QFileDialog &dialog, const QString &allowedFileType);
    static QString withExtension(const QString &path, const QString &allowedFileType);

    // Where the panel opens: the folder of the last file chosen while it still exists,
    // otherwise the user's Documents folder (XDG user dirs), otherwise home.
    QString startFolder() const;
    void rememberFolderOf(const QString &path);

private:
    QString m_lastFolder;
};
