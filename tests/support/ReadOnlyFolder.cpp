#include "ReadOnlyFolder.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

ReadOnlyFolder::ReadOnlyFolder(const QString &path) : m_path(path)
{
    if (geteuid() != 0)
        m_applied = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    else
        m_applied = QProcess::execute("chattr", {"+i", path}) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (!m_applied)
        return;
    if (geteuid() != 0)
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    else
        QProcess::execute("chattr", {"-i", m_path});
}
