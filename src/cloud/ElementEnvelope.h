#pragma once

#include "EndToEndCipher.h"
#include "NoteElement.h"

#include <QByteArray>
#include <QString>

#include <optional>

// How a note element is stored on a remote: in a slot named after the note, holding the
// element's XML property list. With a passphrase the slot is the name's keyed hash and the
// XML is sealed, bound to its slot, so a remote sees neither names nor text.
class ElementEnvelope
{
public:
    explicit ElementEnvelope(std::optional<EndToEndCipher> cipher = std::nullopt)
        : m_cipher(std::move(cipher))
    {}

    bool isEncrypted() const { return m_cipher.has_value(); }
    QByteArray slotOf(const QString &name) const;
    QByteArray wrap(const NoteElement &element) const;
    // nullopt, with the reason, for bytes that are not an element of this slot: truncated,
    // tampered with, of a newer format, or stored in another note's slot.
    std::optional<NoteElement> unwrap(const QByteArray &slot, const QByteArray &bytes,
                                      QString *why = nullptr) const;
    // Whether bytes this version cannot read were written by a newer one, which must not be
    // written over, rather than damaged.
    bool isFromNewerVersion(const QByteArray &slot, const QByteArray &bytes) const;

private:
    std::optional<EndToEndCipher> m_cipher;
};
