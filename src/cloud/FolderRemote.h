#pragma once

#include "Remote.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimer>

// A folder that the user's file-sync tool keeps in step between machines. Each machine writes
// only its own subfolder, Notelark2/<machine id>/, one file per note, so the sync tool never
// sees two writers of one file; a reader takes every machine's files and leaves the merging to
// the store. A file watcher notices arrivals at once; a slow poll backs it up on folders the
// watcher cannot follow and notices the folder coming and going.
class FolderRemote : public Remote
{
    Q_OBJECT
public:
    FolderRemote(QString folder, QString machineId, QObject *parent = nullptr);

    void start() override;
    void push(const QList<NoteElement> &elements) override;
    void pull() override;
    bool flush(int msecs) override;
    bool isAvailable() const override { return m_available; }
    QString description() const override { return m_folder; }

    QString ownFolder() const;
    static QString fileNameOf(const QString &name);

private:
    struct Signature {
        qint64 size = -1;
        qint64 modified = -1;
        bool operator==(const Signature &) const = default;
    };

    void checkAvailability();
    void writeQueued();
    bool write(const NoteElement &element);
    QList<NoteElement> scan();
    std::optional<NoteElement> readFile(const QString &path);
    void watchFolders();
    void noticeSoon();
    QString root() const;

    QString m_folder;
    QString m_machineId;
    bool m_started = false;
    bool m_available = false;
    QMap<QString, NoteElement> m_queue;
    QHash<QString, Signature> m_seen;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
    QTimer m_notice;
};
