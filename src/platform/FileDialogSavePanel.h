#pragma once

#include "SavePanel.h"

class QFileDialog;

class FileDialogSavePanel : public SavePanel
{
public:
    SavePanelResult runModal(const QString &allowedFileType) override;

    // A save dialog for one file type.
    static void configure(QFileDialog &dialog, const QString &allowedFileType);
    // The file the dialog has chosen, with the extension added to any name that does not end
    // in it ("ideas.md" becomes "ideas.md.txt"); a null string when nothing is chosen.
    static QString chosenFile(const QFileDialog &dialog, const QString &allowedFileType);
    static QString withExtension(const QString &path, const QString &allowedFileType);
};
