#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// What has come from where: by source, the other app's note id and a hash of the text as it
// came. Kept in our own state folder, never in the other app's: a note already brought over
// is not brought again, one changed since comes again as a new note.
class ImportLedger
{
public:
    explicit ImportLedger(QString path);
    // $XDG_STATE_HOME/Notelark2/imported.json
    static QString defaultPath();

    // A missing file is an empty ledger; one that cannot be read is too, with a log line
    // (importing again then duplicates rather than loses).
    void load();
    bool save(QString *error = nullptr) const;

    static QString hashOf(const QString &text);
    bool contains(const QString &source, const QString &id, const QString &hash) const;
    void remember(const QString &source, const QString &id, const QString &hash);

private:
    static QString entry(const QString &id, const QString &hash);
    QString m_path;
    QHash<QString, QSet<QString>> m_sources;
};
