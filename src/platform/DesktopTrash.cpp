#include "DesktopTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// <Trash>/files/<name>, where <Trash> is "Trash" in the data folder or ".Trash-<uid>" (or
// ".Trash/<uid>") at the top of another disk.
bool isInATrash(const QString &path)
{
    const QDir files = QFileInfo(path).dir();
    QDir trash = files;
    if (files.dirName() != QStringLiteral("files") || !trash.cdUp())
        return false;
    const QString name = trash.dirName();
    return name == QStringLiteral("Trash") || name.startsWith(QStringLiteral(".Trash")) ||
           (trash.cdUp() && trash.dirName() == QStringLiteral(".Trash"));
}

} // namespace

std::optional<QString> DesktopTrash::moveToTrash(const QString &path, QString *error)
{
    // Qt makes the Trash only inside an existing data folder, and without one it moves the
    // file into the working folder instead.
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder)) {
        if (error)
            *error = QStringLiteral("the folder %1 for the Trash cannot be made").arg(dataFolder);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.moveToTrash()) {
        if (error) {
            // Qt has no words of its own for a Trash folder that cannot be made.
            *error = file.errorString().isEmpty() || file.error() == QFile::NoError
                         ? QStringLiteral("the Trash folder cannot be written")
                         : file.errorString();
        }
        return std::nullopt;
    }
    if (!isInATrash(file.fileName())) {
        QFile::rename(file.fileName(), path);
        if (error)
            *error = QStringLiteral("no Trash folder could be found for %1").arg(path);
        return std::nullopt;
    }
    return file.fileName();
}

void DesktopTrash::remove(const QString &pathInTrash)
{
    const QFileInfo trashed(pathInTrash);
    // <Trash>/files/<name> is described by <Trash>/info/<name>.trashinfo.
    QDir trash = trashed.dir();
    if (!trash.cdUp())
        return;
    QFile::remove(pathInTrash);
    QFile::remove(trash.filePath(QStringLiteral("info/%1.trashinfo").arg(trashed.fileName())));
}
