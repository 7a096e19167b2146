// Any file a remote holds for a note — a synced folder's element file or a server's value, plain
// or sealed — and the account's lock: reading gives an element or a reason, never a crash; an
// element read is written back to the same bytes; and two machines meeting it and their own
// version of the note agree on the result without losing a text.
#include "FuzzAccountLock.h"

#include "cloud/ElementEnvelope.h"
#include "cloud/ElementMerge.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

struct Envelopes {
    Envelopes()
    {
        Log::setObserver([](const QString &) {});
        auto cipher = FuzzAccountLock::cipher();
        if (!cipher)
            std::abort(); // the checked-in lock no longer opens: the lock format changed
        sealed = ElementEnvelope(std::move(cipher));
    }
    ElementEnvelope plain;
    ElementEnvelope sealed;
};

const QString textKey = QStringLiteral("text");

// This machine's own version of the note, concurrent with most remote histories.
NoteElement localVersionOf(const NoteElement &remote)
{
    NoteElement local;
    local.name = remote.name;
    local.record = {{textKey, QStringLiteral("typed here")}, {QStringLiteral("name"), remote.name}};
    local.stamp = {1765000000000, QStringLiteral("this-machine")};
    local.history = {{local.stamp.machine, local.stamp.clock}, {QStringLiteral("other"), 7}};
    return local;
}

void checkMerge(const NoteElement &local, const NoteElement &remote)
{
    const auto here = ElementMerge::merge(local, remote);
    const auto there = ElementMerge::merge(remote, local);
    if (!(here.element == there.element) || here.keptCopy.has_value() != there.keptCopy.has_value())
        std::abort();
    // A text that lost to a concurrent edit lives on in a kept copy.
    if (ElementMerge::compare(local.history, remote.history) == ElementMerge::Order::concurrent) {
        const NoteElement &loser = here.element.stamp == local.stamp ? remote : local;
        if (!loser.deleted && !here.element.deleted &&
            loser.record.value(textKey) != here.element.record.value(textKey) && !here.keptCopy)
            std::abort();
    }
}

void checkElement(const ElementEnvelope &envelope, const NoteElement &element)
{
    // Written and read back, the element writes the same bytes again.
    const QByteArray slot = envelope.slotOf(element.name);
    const auto again = envelope.unwrap(slot, envelope.wrap(element));
    if (!again || PropertyList::toXml(again->toPlist()) != PropertyList::toXml(element.toPlist()))
        std::abort();
    checkMerge(localVersionOf(element), element);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Envelopes &envelopes = *new Envelopes;
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1,
                           static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0: {
        // A plain file: named by its element, as a folder reader takes it.
        const auto plist = PropertyList::dictionaryFromXml(bytes);
        const auto element = plist ? NoteElement::fromPlist(*plist) : std::nullopt;
        if (element) {
            if (!envelopes.plain.unwrap(envelopes.plain.slotOf(element->name), bytes))
                std::abort();
            checkElement(envelopes.plain, *element);
        }
        break;
    }
    case 1: {
        // A sealed value in the slot of the note "note1".
        const QByteArray slot = envelopes.sealed.slotOf(QStringLiteral("note1"));
        if (const auto element = envelopes.sealed.unwrap(slot, bytes))
            checkElement(envelopes.sealed, *element);
        break;
    }
    default: {
        // An account lock: the right passphrase opens it or it is refused.
        EndToEndCipher::Status status = EndToEndCipher::Status::ok;
        const auto cipher = EndToEndCipher::unlock(FuzzAccountLock::passphrase, bytes, &status);
        if (cipher.has_value() != (status == EndToEndCipher::Status::ok))
            std::abort();
        break;
    }
    }
    return 0;
}
