#include "NoteExport.h"

#include "platform/Beeper.h"
#include "platform/Log.h"
#include "platform/SavePanel.h"

#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
