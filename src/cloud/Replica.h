#pragma once

#include "NoteElement.h"
#include "platform/SaveFailureLog.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

// The machine's own copy of one account's notes, in its folder of the data folder: one file per
// note element, so a save writes one note, not the whole store, and a state file with the clock
// and the names still to push. It answers at once and offline; remotes only ever merge into it.
class Replica
{
public:
    Replica(QString folder, QString machineId);

    // Reads the folder; files that cannot be read are logged and left where they are. A state
    // file that cannot be read is logged and made again from the notes.
    void load();

    // Whether the account ever held a note on this machine or came with one.
    bool hasNotesArray() const { return !m_elements.isEmpty(); }
    // The live notes' records, the most recently changed last.
    QVariantList notesArray() const;
    // Takes the whole array the application hands over: changed records get a new version, a
    // record that moved to the end counts as saved again, missing names become deletions.
    void setNotesArray(const QVariantList &array);

    // The application is about to show the notes as they are now: later edits of a note are
    // made on these versions.
    void markShown();

    // Merges elements from a remote; true when a note changed. Unusable elements are logged and
    // skipped; the losing side of concurrent edits is kept and queued for the remote.
    bool mergeRemote(const QList<NoteElement> &elements);

    // The current version of every note not yet confirmed by the remote.
    QList<NoteElement> pendingElements() const;
    // Pending notes whose file could not be written either: they live in memory alone.
    QList<NoteElement> unkeptElements() const;
    void markPushed(const QList<NoteElement> &elements);
    // The notes not pending already of which a remote holding `held` (all it holds) has no
    // version as new.
    QList<NoteElement> missingFrom(const QList<NoteElement> &held) const;

    // Writes again what could not be written to the folder; true when nothing is left unwritten.
    bool writeAgain();
    bool hasUnwritten() const { return !m_unwritten.isEmpty() || m_stateUnwritten; }

    const QMap<QString, NoteElement> &elements() const { return m_elements; }
    QString machineId() const { return m_machineId; }
    // A name a note file and a remote can safely carry.
    static bool isUsableName(const QString &name);
    // The wall clock under the stamps; tests set their own.
    std::function<qint64()> now;

private:
    ElementStamp nextStamp();
    void seeClock(qint64 clock);
    void edit(const QString &name, const QVariantMap &record, bool deleted);
    void keep(const NoteElement &element, bool pending);
    bool keepKeptCopy(const QString &name, const std::optional<NoteElement> &copy);
    bool recordsEqual(const QVariantMap &stored, const QVariantMap &given) const;
    QString elementPath(const QString &name) const;
    QString statePath() const;
    void writeElement(const QString &name);
    void saveState();
    double seconds() const { return double(now()) / 1000.0; }

    QString m_folder;
    QString m_machineId;
    QMap<QString, NoteElement> m_elements;
    QSet<QString> m_pending;
    QSet<QString> m_unwritten;
    QMap<QString, ElementHistory> m_shown;
    qint64 m_clock = 0;
    // How far the fastest clock seen is ahead of this machine's.
    qint64 m_clockOffset = 0;
    bool m_stateUnwritten = false;
    SaveFailureLog m_elementFailures;
    SaveFailureLog m_stateFailures;
};
