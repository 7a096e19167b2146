/*
 * Builds the map that the store takes as a note record, keyed by StickiePlistKey. The text is
 * encrypted with AES256 under NoteText's passphrase, and its length is stored next to it. The
 * visibility, the name and a cleared collapsed flag are always present. The colour, the font, the
 * text colour and the geometry are added only when the imported note has them. addPosition
 * converts the other app's top-left, y-down position into our bottom-left, y-up origin, and does
 * so only when a usable screen size is given.
 */
#include "ImportRecord.h"

#include "platform/KeyedArchive.h"
#include "store/AES256.h"
#include "store/NoteText.h"
#include "store/StickiePlistKeys.h"
#include "store/StickieRecord.h"
#include "store/WindowPosition.h"

#include <algorithm>

namespace {

// An explicit colour name wins. Otherwise a valid background is passed to the namer, if there is
// one. Otherwise no colour key is written.
QString colourNameOf(const ImportedNote &note, const ImportRecord::ColourNamer &nameColour)
{
    if (!note.colourName.isEmpty())
        return note.colourName;
    if (note.background && note.background->isValid() && nameColour)
        return nameColour(*note.background);
    return {};
}

void addPosition(QVariantMap &record, const ImportedNote &note, std::optional<QSizeF> screenSize)
{
    if (!note.size)
        return;
    // Each dimension is capped at maximumExtent before anything is stored, so the origin below
    // uses the capped height.
    constexpr double most = StickieRecord::maximumExtent;
    const QSizeF size(std::min<double>(note.size->width(), most),
                      std::min<double>(note.size->height(), most));
    record.insert(StickiePlistKey::winSize, KeyedArchive::archiveSize(size));
    // The size is kept even when the position cannot be converted. The origin needs both a
    // top-left and a non-empty screen.
    if (!note.topLeft || !screenSize || screenSize->isEmpty())
        return;
    // Ours count from the bottom-left of the primary screen, upwards.
    const QRectF frame(
        std::clamp<double>(note.topLeft->x(), -most, most),
        std::clamp<double>(screenSize->height() - note.topLeft->y() - size.height(), -most, most),
        size.width(), size.height());
    record.insert(StickiePlistKey::origin, KeyedArchive::archivePoint(frame.topLeft()));
    // A relative position is written only when WindowPosition gives one for this frame.
    if (auto relative = WindowPosition::relativePositionFor(frame, *screenSize))
        record.insert(StickiePlistKey::relativePosition, KeyedArchive::archiveSize(*relative));
}

} // namespace

QVariantMap ImportRecord::build(const ImportedNote &note, const QString &name,
                                std::optional<QSizeF> screenSize, const ColourNamer &nameColour)
{
    QVariantMap record;
    record.insert(StickiePlistKey::text, AES256::encryptString(note.text, NoteText::passphrase()));
    record.insert(StickiePlistKey::visible, note.open);
    record.insert(StickiePlistKey::name, name);
    // The plain text's length in UTF-16 code units, not the length of the encrypted value.
    record.insert(StickiePlistKey::length, qint64(note.text.size()));
    const QString colour = colourNameOf(note, nameColour);
    if (!colour.isEmpty())
        record.insert(StickiePlistKey::colour, colour);
    if (!note.fontFamily.isEmpty()) {
        record.insert(StickiePlistKey::fontName, note.fontFamily);
        // Without a family no font keys are written, even if a size was read. A family without a
        // size gets 12 points, and every size is capped at maximumFontSize.
        record.insert(
            StickiePlistKey::fontSize,
            QVariant(std::min(note.fontSize.value_or(12.0f), StickieRecord::maximumFontSize)));
    }
    if (note.textColour && note.textColour->isValid())
        record.insert(StickiePlistKey::fontColour, KeyedArchive::archiveColour(*note.textColour));
    addPosition(record, note, screenSize);
    record.insert(StickiePlistKey::collapsed, false);
    return record;
}
