#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <compare>
#include <optional>

// The moment of one edit, ordered across machines: a hybrid clock (milliseconds since the epoch,
// moved past every clock this machine has seen) and the machine that made it. Of two stamps the
// greater is the later edit; equal clocks fall back to the machine id so every machine agrees.
struct ElementStamp {
    qint64 clock = 0;
    QString machine;

    std::strong_ordering operator<=>(const ElementStamp &) const = default;
    bool operator==(const ElementStamp &) const = default;
};

// For each machine that ever edited a note, the clock of its last edit of it. One history
// covers another when it has seen every edit the other has; two that do not cover each other
// are concurrent edits.
using ElementHistory = QMap<QString, qint64>;

// One note of the synced "notesArray" as machines exchange it: the record by its "name", with
// the edit that made this version and what that edit had seen. A deletion travels as an element
// without a record, so a machine that still holds the note learns that it went.
struct NoteElement {
    QString name;
    QVariantMap record; // the note record; empty when deleted
    bool deleted = false;
    ElementStamp stamp;
    ElementHistory history;

    bool operator==(const NoteElement &) const = default;

    // The element as a property-list dictionary, the form every remote stores or wraps.
    QVariantMap toPlist() const;
    // nullopt, with the reason, for anything that is not an element this version can read:
    // wrong types, a missing name or stamp, a newer format.
    static std::optional<NoteElement> fromPlist(const QVariantMap &plist, QString *why = nullptr);

    // The format written by toPlist; readers skip elements of a greater one.
    static constexpr qint64 formatVersion = 1;
};

Q_DECLARE_METATYPE(NoteElement)
