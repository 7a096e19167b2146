#include "NoteExport.h"

#include "platform/AtomicFile.h"
#include "platform/Beeper.h"
#include "platform/Log.h"
#include "platform/SavePanel.h"

void NoteExport::exportText(const QString &text, SavePanel &panel, Beeper &beeper)
{
    const SavePanelResult result = panel.runModal(QStringLiteral("txt"));
    if (!result.accepted || !result.path)
        return;
    QString error;
    if (!writeText(text, *result.path, &error)) {
        beeper.beep();
        Log::line(QStringLiteral("unable to save file: %1").arg(error));
    }
}

bool NoteExport::writeText(const QString &text, const QString &path, QString *error)
{
    return AtomicFile::write(path, text.toUtf8(), error);
}
