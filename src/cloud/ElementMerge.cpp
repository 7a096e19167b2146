#include "ElementMerge.h"

#include "platform/PropertyList.h"

namespace {

bool covers(const ElementHistory &seen, const ElementHistory &other)
{
    for (auto it = other.cbegin(); it != other.cend(); ++it) {
        if (seen.value(it.key(), -1) < it.value())
            return false;
    }
    return true;
}

ElementHistory joined(ElementHistory history, const ElementHistory &other)
{
    for (auto it = other.cbegin(); it != other.cend(); ++it) {
        const auto mine = history.constFind(it.key());
        history.insert(it.key(), mine == history.cend() ? it.value() : std::max(*mine, it.value()));
    }
    return history;
}

const QString textKey = QStringLiteral("text");
const QString nameKey = QStringLiteral("name");
const QString visibleKey = QStringLiteral("visible");

// Moving or recolouring a note on both sides loses nothing typed; only a different text, or a
// text against a deletion, needs a copy.
bool losesText(const NoteElement &loser, const NoteElement &winner)
{
    if (loser.deleted)
        return false;
    return winner.deleted || loser.record.value(textKey) != winner.record.value(textKey);
}

NoteElement keptCopyOf(const NoteElement &loser)
{
    NoteElement copy;
    copy.name = ElementMerge::keptCopyName(loser);
    copy.record = loser.record;
    copy.record.insert(nameKey, copy.name);
    copy.record.insert(visibleKey, false);
    copy.stamp = loser.stamp;
    copy.history = {{loser.stamp.machine, loser.stamp.clock}};
    return copy;
}

// The version every machine takes for the later edit: the later stamp; of equal stamps (two
// machines sharing one id, as after copying a profile) the greater written form.
bool isLater(const NoteElement &a, const NoteElement &b)
{
    if (a.stamp != b.stamp)
        return a.stamp > b.stamp;
    return PropertyList::toXml(a.toPlist()) > PropertyList::toXml(b.toPlist());
}

} // namespace

ElementMerge::Order ElementMerge::compare(const ElementHistory &local, const ElementHistory &remote)
{
    const bool localCovers = covers(local, remote);
    const bool remoteCovers = covers(remote, local);
    if (localCovers && remoteCovers)
        return Order::same;
    if (localCovers)
        return Order::localNewer;
    if (remoteCovers)
        return Order::remoteNewer;
    return Order::concurrent;
}

ElementMerge::Outcome ElementMerge::merge(const NoteElement &local, const NoteElement &remote)
{
    switch (compare(local.history, remote.history)) {
    case Order::localNewer:
        return {local, std::nullopt};
    case Order::remoteNewer:
        return {remote, std::nullopt};
    case Order::same:
        // Equal histories hold equal notes unless two machines share one id; then they are
        // concurrent edits like any other.
        if (local == remote)
            return {local, std::nullopt};
        break;
    case Order::concurrent:
        break;
    }
    const bool remoteWins = isLater(remote, local);
    const NoteElement &winner = remoteWins ? remote : local;
    const NoteElement &loser = remoteWins ? local : remote;
    Outcome outcome{winner, std::nullopt};
    outcome.element.history = joined(local.history, remote.history);
    if (losesText(loser, winner))
        outcome.keptCopy = keptCopyOf(loser);
    return outcome;
}

QString ElementMerge::keptCopyName(const NoteElement &loser)
{
    QString machine;
    for (const QChar c : loser.stamp.machine) {
        if (c.isLetterOrNumber() && c.unicode() < 128 && machine.size() < 8)
            machine += c;
    }
    return QStringLiteral("%1-%2-%3").arg(loser.name, machine).arg(loser.stamp.clock);
}
