#pragma once

#include "import/NoteImporter.h"

#include <QStringList>

// Xpad: one "info-*" file of "key value" lines per pad, naming the "content-*" file beside it
// that holds the pad's text. The current folder is $XDG_CONFIG_HOME/xpad, older versions used
// ~/.xpad.
class XpadImporter : public NoteImporter
{
public:
    XpadImporter();
    explicit XpadImporter(QStringList folders) : m_folders(std::move(folders)) {}

    QString key() const override { return QStringLiteral("xpad"); }
    QString displayName() const override { return QStringLiteral("Xpad"); }
    ImportScan scan() const override;

private:
    void scanFolder(const QString &folder, ImportScan &scan) const;
    QStringList m_folders;
};
