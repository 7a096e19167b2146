#pragma once

#include "ElementEnvelope.h"
#include "FolderLock.h"
#include "Remote.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimer>

#include <vector>

// A folder that the user's file-sync tool keeps in step between machines. Each machine writes
// only its own subfolder, Notelark2/<machine id>/, one file per note, so the sync tool never
// sees two writers of one file; a reader takes every machine's files and leaves the merging to
// the store. A file watcher notices arrivals at once; a slow poll backs it up on folders the
// watcher cannot follow and notices the folder coming and going.
//
// Without a passphrase a note's file is <hex of its name>.note holding the element's XML. With
// one, the subfolder also holds the lock its files are sealed under (see FolderLock) and a note's
// file is <hidden name>.sealed, so the sync tool sees neither names nor text.
class FolderRemote : public Remote
{
    Q_OBJECT
public:
    FolderRemote(QString folder, QString machineId, QString passphrase = {},
                 QObject *parent = nullptr);

    void start() override;
    void push(const QList<NoteElement> &elements) override;
    void pull() override;
    bool flush(int msecs) override;
    bool isAvailable() const override { return m_available; }
    QString description() const override { return m_folder; }

    QString ownFolder() const;
    static QString fileNameOf(const QString &name);
    static QString sealedFileNameOf(const QByteArray &slot);

private:
    struct Signature {
        qint64 size = -1;
        qint64 modified = -1;
        bool operator==(const Signature &) const = default;
    };
    enum class Written { stored, superseded, concurrent, unreadable, failed };

    void checkAvailability();
    bool settleLock();
    void refuse(const QString &message);
    bool sealOwnFilesAgain();
    void requestResend();
    void writeQueued();
    Written write(const NoteElement &element);
    QString pathOf(const QString &name) const;
    QByteArray wrap(const NoteElement &element) const;
    QList<NoteElement> scan();
    std::optional<NoteElement> readFile(const QString &path);
    std::optional<NoteElement> readBytes(const QString &path, const QByteArray &bytes,
                                         QString *why) const;
    bool isFromNewerVersion(const QString &path, const QByteArray &bytes) const;
    void remember(const QString &path);
    void watchFolders();
    void noticeSoon();
    QString root() const;

    QString m_folder;
    QString m_machineId;
    FolderLock m_lock;
    bool m_sealed = false;
    // The account's envelope first, then those of locks other machines have not left yet.
    std::vector<ElementEnvelope> m_envelopes;
    QByteArray m_envelopesUnder;
    QByteArray m_resealedUnder;
    bool m_started = false;
    bool m_available = false;
    bool m_resendRequested = false;
    bool m_lookedForSealedFiles = false;
    bool m_wholeReadDue = true;
    QString m_lastFailure;
    QMap<QString, NoteElement> m_queue;
    QHash<QString, Signature> m_seen;
    QSet<QString> m_reported;
    QSet<QString> m_handedOver;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
    QTimer m_notice;
};
