/*
 * Turns note elements into the bytes stored in a slot and back. wrap and unwrap share slotOf, so
 * the slot is both where a value is stored and, when a cipher is present, the associated data the
 * sealed bytes are bound to. unwrap also checks that the element's own name leads back to the slot
 * it was read from. isFromNewerVersion takes the same steps as unwrap, but only to ask whether a
 * failure comes from a higher format rather than from damage.
 */
#include "ElementEnvelope.h"

#include "platform/PropertyList.h"

QByteArray ElementEnvelope::slotOf(const QString &name) const
{
    // Without a cipher the slot is the name's UTF-8 bytes, so the final check in unwrap asks that
    // the name inside equal the slot exactly.
    return m_cipher ? m_cipher->hiddenName(name) : name.toUtf8();
}

QByteArray ElementEnvelope::wrap(const NoteElement &element) const
{
    const QByteArray xml = PropertyList::toXml(element.toPlist());
    return m_cipher ? m_cipher->seal(xml, slotOf(element.name)) : xml;
}

std::optional<NoteElement> ElementEnvelope::unwrap(const QByteArray &slot, const QByteArray &bytes,
                                                   QString *why) const
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QByteArray xml = bytes;
    if (m_cipher) {
        EndToEndCipher::Status status = EndToEndCipher::Status::ok;
        const auto opened = m_cipher->open(bytes, slot, &status);
        if (status == EndToEndCipher::Status::newerVersion)
            return refuse(QStringLiteral("encrypted by a newer version"));
        if (!opened)
            return refuse(QStringLiteral("truncated or tampered with (authentication failed)"));
        xml = *opened;
    }
    const auto plist = PropertyList::dictionaryFromXml(xml);
    if (!plist)
        return refuse(QStringLiteral("not a property list (truncated or garbage)"));
    QString reason;
    auto element = NoteElement::fromPlist(*plist, &reason);
    if (!element)
        return refuse(reason);
    // Catches a readable element stored in another note's slot. Sealed bytes would already fail to
    // open under the wrong slot, so for plain storage this comparison is what catches it.
    if (slotOf(element->name) != slot)
        return refuse(QStringLiteral("stored under another note's slot"));
    return element;
}

bool ElementEnvelope::isFromNewerVersion(const QByteArray &slot, const QByteArray &bytes) const
{
    QByteArray xml = bytes;
    if (m_cipher) {
        EndToEndCipher::Status status = EndToEndCipher::Status::ok;
        const auto opened = m_cipher->open(bytes, slot, &status);
        if (status == EndToEndCipher::Status::newerVersion)
            return true;
        if (!opened)
            return false;
        xml = *opened;
    }
    const auto plist = PropertyList::dictionaryFromXml(xml);
    if (!plist)
        return false;
    // Only an integer format above NoteElement::formatVersion counts as newer. A missing or
    // non-integer field reads as damage, not as a newer writer.
    const QVariant format = plist->value(QStringLiteral("format"));
    return (format.typeId() == QMetaType::LongLong || format.typeId() == QMetaType::Int) &&
           format.toLongLong() > NoteElement::formatVersion;
}
