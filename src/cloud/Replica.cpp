/*
 * Keeps one account's notes as NoteElements in memory and writes each one to its own property-list
 * file under elements/, with state.plist holding the clock, its offset and the names still to
 * push. Saves from the application arrive whole through setNotesArray, which turns each difference
 * into an edit; elements from a remote come in through mergeRemote. Both paths end in keep, which
 * writes the note's file and then the state. Stamps come from a clock that seeClock raises past
 * every clock seen. markShown records the versions that later edits are based on, and markPushed
 * clears a pending name only for the exact version that was pushed.
 */
#include "Replica.h"

#include "ElementMerge.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The record key that carries a note's name. setNotesArray reads it, and mergeRemote overwrites it
// with the element's name.
const QString nameKey = QStringLiteral("name");
const QString elementSuffix = QStringLiteral(".plist");

// Hex of the UTF-8 bytes, so every usable name maps to a distinct file name made only of hex
// digits: "ab" gives "6162.plist".
QString fileNameOf(const QString &name)
{
    return QString::fromLatin1(name.toUtf8().toHex()) + elementSuffix;
}

// A value as it reads back from a property list: numbers as their stored types.
QVariantMap asStored(const QVariantMap &record)
{
    // Round-trips the record through XML so it matches what a load reads back. If that fails, the
    // record is used as given.
    return PropertyList::dictionaryFromXml(PropertyList::toXml(record)).value_or(record);
}

// A machine name must be 1 to 64 letters, digits, "-" or "_".
bool isUsableMachine(const QString &machine)
{
    return !machine.isEmpty() && machine.size() <= 64 &&
           std::all_of(machine.cbegin(), machine.cend(),
                       [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; });
}

} // namespace

// now defaults to the wall clock in milliseconds. Each SaveFailureLog gets two templates, one for
// a write that still fails (%1 is the note or folder, %2 the count, %3 the error) and one for a
// write that succeeds again.
Replica::Replica(QString folder, QString machineId)
    : now([] { return QDateTime::currentMSecsSinceEpoch(); }), m_folder(std::move(folder)),
      m_machineId(std::move(machineId)),
      m_elementFailures(
          {QStringLiteral(
               "the replica of note %1 still cannot be written (%2 failed attempts): %3"),
           QStringLiteral("the replica of note %1 is written again after %2 failed attempts")}),
      m_stateFailures(
          {QStringLiteral("the replica state in %1 still cannot be written (%2 failed attempts): "
                          "%3"),
           QStringLiteral("the replica state in %1 is written again after %2 failed attempts")})
{}

// A name with no "/" and no NUL, not starting with "." (which also rules out "." and ".."), and at
// most 255 bytes in UTF-8.
bool Replica::isUsableName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(u'\0')) &&
           !name.startsWith(u'.') && name.toUtf8().size() <= 255;
}

void Replica::load()
{
    // Each readable element is kept, and its clock is fed to seeClock so that new stamps come
    // after it.
    const QDir elements(m_folder + QStringLiteral("/elements"));
    for (const QString &file : elements.entryList({u'*' + elementSuffix}, QDir::Files)) {
        const QString path = elements.filePath(file);
        const auto plist = PropertyList::dictionaryWithContentsOfFile(path);
        QString why;
        const auto element = plist ? NoteElement::fromPlist(*plist, &why) : std::nullopt;
        if (!element) {
            Log::line(QStringLiteral("skipping the replica file %1: %2")
                          .arg(path, plist ? why : QStringLiteral("not a property list")));
            continue;
        }
        m_elements.insert(element->name, *element);
        seeClock(element->stamp.clock);
    }
    const auto state = PropertyList::dictionaryWithContentsOfFile(statePath());
    if (state) {
        seeClock(state->value(QStringLiteral("clock")).toLongLong());
        // Takes the larger of the stored offset and the one seeClock already raised from the
        // element stamps.
        m_clockOffset =
            std::max(m_clockOffset, state->value(QStringLiteral("clockOffset")).toLongLong());
        // Pending names with no loaded element are dropped, since pendingElements would otherwise
        // hand out a default element for them.
        for (const QVariant &name : state->value(QStringLiteral("pending")).toList()) {
            if (m_elements.contains(name.toString()))
                m_pending.insert(name.toString());
        }
    } else if (QFileInfo(statePath()).exists() || QFileInfo(statePath()).isSymLink()) {
        // The names still to push are lost with it; this machine's own last edits stand in for
        // them, and the comparison with the remote finds the rest.
        Log::line(QStringLiteral("the replica state %1 cannot be read; it is made again from the "
                                 "notes of the replica")
                      .arg(statePath()));
        for (const NoteElement &element : std::as_const(m_elements)) {
            if (element.stamp.machine == m_machineId)
                m_pending.insert(element.name);
        }
        saveState();
    }
}

QVariantList Replica::notesArray() const
{
    // Deleted elements stay as tombstones in m_elements but are never handed to the application.
    QList<const NoteElement *> live;
    for (const NoteElement &element : m_elements) {
        if (!element.deleted)
            live.append(&element);
    }
    // Sorted by stamp so the last element is the one stamped most recently; setNotesArray's
    // movedToEnd test relies on this order.
    std::sort(live.begin(), live.end(),
              [](const NoteElement *a, const NoteElement *b) { return a->stamp < b->stamp; });
    QVariantList array;
    array.reserve(live.size());
    for (const NoteElement *element : live)
        array.append(element->record);
    return array;
}

void Replica::setNotesArray(const QVariantList &array)
{
    QStringList order;
    QMap<QString, QVariantMap> given;
    // Entries that are not maps or have an unusable name are skipped. For a duplicate name the
    // last record wins and takes the last position: [A, B, A'] gives the order [B, A] with A'.
    for (const QVariant &value : array) {
        const QString name = value.toMap().value(nameKey).toString();
        if (value.typeId() != QMetaType::QVariantMap || !isUsableName(name)) {
            Log::line(QStringLiteral("notesArray: skipping an element that is not a note record "
                                     "with a usable name"));
            continue;
        }
        if (given.contains(name)) {
            Log::line(QStringLiteral("notesArray: more than one note named %1; keeping the last")
                          .arg(name));
            order.removeAll(name);
        }
        order.append(name);
        given.insert(name, value.toMap());
    }
    // Only notes the application could have seen can be missing from its array: not a copy this
    // save keeps of a concurrent edit.
    const QStringList stored = m_elements.keys();
    // The highest clock among live notes; deleted notes count as 0.
    qint64 newest = 0;
    for (const NoteElement &element : m_elements)
        newest = std::max(newest, element.deleted ? 0 : element.stamp.clock);
    for (const QString &name : order) {
        const auto current = m_elements.constFind(name);
        // A note counts as changed when it is new, when it was deleted and comes back, or when its
        // record differs even after the property-list round trip.
        const bool changed = current == m_elements.cend() || current->deleted ||
                             !recordsEqual(current->record, given.value(name));
        // The last record is the note just saved, which moves to the end.
        const bool movedToEnd = name == order.last() && !changed && current->stamp.clock < newest;
        if (changed || movedToEnd)
            edit(name, given.value(name), false);
    }
    // Each name stored before this call that is absent from the array and not already deleted
    // becomes a deletion. An empty array deletes every live note.
    for (const QString &name : stored) {
        if (!given.contains(name) && !m_elements.value(name).deleted)
            edit(name, {}, true);
    }
}

bool Replica::recordsEqual(const QVariantMap &stored, const QVariantMap &given) const
{
    // The second comparison catches a number whose QVariant type the property list changes.
    return stored == given || stored == asStored(given);
}

void Replica::edit(const QString &name, const QVariantMap &record, bool deleted)
{
    const auto current = m_elements.constFind(name);
    NoteElement element;
    element.name = name;
    element.record = deleted ? QVariantMap() : asStored(record);
    element.deleted = deleted;
    // nextStamp always moves the clock forward, so each edit's stamp is later than every stamp
    // seen so far.
    element.stamp = nextStamp();
    // The edit was made on what the application showed, which a version that arrived since
    // then is not part of: that one is a concurrent edit, kept as such.
    element.history = m_shown.contains(name)         ? m_shown.value(name)
                      : current != m_elements.cend() ? current->history
                                                     : ElementHistory();
    // The edit's history is the base version plus this machine's new clock.
    element.history.insert(m_machineId, element.stamp.clock);
    // This happens when a remote version was merged after markShown. For example, with shown
    // history {M:5} and a merged {M:5, N:7}, the edit's {M:12} lacks N:7, so both texts go through
    // ElementMerge and the losing one is kept as a copy.
    if (current != m_elements.cend() && ElementMerge::compare(element.history, current->history) ==
                                            ElementMerge::Order::concurrent) {
        const auto outcome = ElementMerge::merge(*current, element);
        keepKeptCopy(name, outcome.keptCopy);
        element = outcome.element;
    }
    // Later edits before the next markShown build on this version rather than on the older one
    // that was shown.
    m_shown.insert(name, element.history);
    keep(element, true);
}

void Replica::markShown()
{
    m_shown.clear();
    for (const NoteElement &element : m_elements)
        m_shown.insert(element.name, element.history);
}

bool Replica::keepKeptCopy(const QString &name, const std::optional<NoteElement> &copy)
{
    // An existing note of the copy's name is never overwritten; in that case nothing is kept and
    // false is returned.
    if (!copy || m_elements.contains(copy->name))
        return false;
    Log::line(QStringLiteral("note %1 was changed on two machines at once; the other text is "
                             "kept as the closed note %2")
                  .arg(name, copy->name));
    // The copy is marked pending so that it reaches the remote too.
    keep(*copy, true);
    return true;
}

bool Replica::mergeRemote(const QList<NoteElement> &elements)
{
    bool changed = false;
    // Taken by value so the record can be amended before it is stored.
    for (NoteElement remote : elements) {
        if (!isUsableName(remote.name) || !isUsableMachine(remote.stamp.machine)) {
            Log::line(QStringLiteral("skipping a remote note with an unusable name or machine: "
                                     "\"%1\"")
                          .arg(remote.name.left(80)));
            continue;
        }
        // A note is known by its element's name, whatever its record says.
        if (!remote.deleted)
            remote.record.insert(nameKey, remote.name);
        // Every clock in the history goes through seeClock, so later local stamps come after
        // anything this remote has seen.
        for (auto it = remote.history.cbegin(); it != remote.history.cend(); ++it)
            seeClock(it.value());
        const auto local = m_elements.constFind(remote.name);
        if (local == m_elements.cend()) {
            // A note that is new here came from the remote, so it is not queued to go back. It
            // counts as a change only when it is live.
            keep(remote, false);
            changed = changed || !remote.deleted;
            continue;
        }
        const auto outcome = ElementMerge::merge(*local, remote);
        if (outcome.element != *local) {
            // A merge that only replaces one deletion with another does not count as a change.
            changed = changed || !(local->deleted && outcome.element.deleted);
            // A note stays pending only if it already was, so a local edit that has not been
            // pushed yet keeps its place in the queue.
            keep(outcome.element, m_pending.contains(remote.name));
        }
        if (keepKeptCopy(remote.name, outcome.keptCopy))
            changed = true;
    }
    return changed;
}

QList<NoteElement> Replica::pendingElements() const
{
    QList<NoteElement> pending;
    // Each pending name has an element, because load drops pending names that have none.
    for (const QString &name : m_pending)
        pending.append(m_elements.value(name));
    return pending;
}

QList<NoteElement> Replica::unkeptElements() const
{
    QList<NoteElement> unkept;
    // These are the names both waiting for the remote and lacking a written file; a crash now
    // would lose them.
    for (const QString &name : m_unwritten) {
        if (m_pending.contains(name))
            unkept.append(m_elements.value(name));
    }
    return unkept;
}

void Replica::markPushed(const QList<NoteElement> &elements)
{
    bool any = false;
    for (const NoteElement &element : elements) {
        const auto stored = m_elements.constFind(element.name);
        // A pending name is cleared only when both the stamp and the history match what was
        // pushed. A note edited again since then stays pending.
        if (stored != m_elements.cend() && stored->stamp == element.stamp &&
            stored->history == element.history)
            any = m_pending.remove(element.name) || any;
    }
    // The state is saved only when a name was actually cleared.
    if (any)
        saveState();
}

// Past every clock seen, and moving on with this machine's time from the fastest clock seen, so
// that a machine whose clock is behind still stamps a later edit later.
ElementStamp Replica::nextStamp()
{
    // For example, with now at 1000, an offset of 500 and m_clock at 1600, the stamp is max(1500,
    // 1601) = 1601. Stamps always increase.
    m_clock = std::max(now() + m_clockOffset, m_clock + 1);
    return {m_clock, m_machineId};
}

void Replica::seeClock(qint64 clock)
{
    m_clock = std::max(m_clock, clock);
    // The offset never shrinks. Seeing clock 5000 when now is 4000 raises it to 1000.
    m_clockOffset = std::max(m_clockOffset, clock - now());
}

QList<NoteElement> Replica::missingFrom(const QList<NoteElement> &held) const
{
    // The remote may hold several versions of one name, for example from different machines. A
    // note is covered when any of them is the same version or a newer one.
    QMultiHash<QString, const NoteElement *> heldByName;
    for (const NoteElement &element : held)
        heldByName.insert(element.name, &element);
    QList<NoteElement> missing;
    // Tombstones are compared too, so a deletion the remote lacks is sent to it as well.
    for (const NoteElement &element : m_elements) {
        // On its way already; a listing read before it left must not send it twice.
        if (m_pending.contains(element.name))
            continue;
        const auto versions = heldByName.values(element.name);
        const bool covered =
            std::any_of(versions.cbegin(), versions.cend(), [&](const NoteElement *version) {
                const auto order = ElementMerge::compare(element.history, version->history);
                return order == ElementMerge::Order::same ||
                       order == ElementMerge::Order::remoteNewer;
            });
        if (!covered)
            missing.append(element);
    }
    return missing;
}

bool Replica::writeAgain()
{
    // Iterates over a copy because writeElement removes names from m_unwritten.
    for (const QString &name : QSet<QString>(m_unwritten))
        writeElement(name);
    if (m_stateUnwritten)
        saveState();
    return !hasUnwritten();
}

void Replica::keep(const NoteElement &element, bool pending)
{
    // Each keep writes the note's own file and then the whole state, so the pending set on disk
    // follows every change.
    m_elements.insert(element.name, element);
    if (pending)
        m_pending.insert(element.name);
    writeElement(element.name);
    saveState();
}

void Replica::writeElement(const QString &name)
{
    // The folder is made again on every write, so a folder removed meanwhile does not make each
    // later write fail.
    QDir().mkpath(m_folder + QStringLiteral("/elements"));
    QString error;
    const bool written =
        PropertyList::writeToFile(m_elements.value(name).toPlist(), elementPath(name), &error);
    // A failed name stays in m_unwritten for writeAgain and unkeptElements.
    if (written)
        m_unwritten.remove(name);
    else
        m_unwritten.insert(name);
    // Each attempt is reported to m_elementFailures under the note's name, with an error line on
    // failure and none on success.
    m_elementFailures.saved(
        name, !written,
        written ? QStringList()
                : QStringList(QStringLiteral("cannot write the replica of note %1: %2; it is "
                                             "tried again")
                                  .arg(name, error)),
        seconds());
}

QString Replica::elementPath(const QString &name) const
{
    return m_folder + QStringLiteral("/elements/") + fileNameOf(name);
}

QString Replica::statePath() const
{
    return m_folder + QStringLiteral("/state.plist");
}

void Replica::saveState()
{
    QVariantList pending;
    for (const QString &name : m_pending)
        pending.append(name);
    QString error;
    // The flag records a failed write so that writeAgain and hasUnwritten see it.
    m_stateUnwritten = !PropertyList::writeToFile({{QStringLiteral("clock"), m_clock},
                                                   {QStringLiteral("clockOffset"), m_clockOffset},
                                                   {QStringLiteral("pending"), pending}},
                                                  statePath(), &error);
    m_stateFailures.saved(
        m_folder, m_stateUnwritten,
        m_stateUnwritten
            ? QStringList(
                  QStringLiteral("cannot write the replica state in %1: %2").arg(m_folder, error))
            : QStringList(),
        seconds());
}
