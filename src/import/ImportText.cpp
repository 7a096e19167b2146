/*
 * Decodes other apps' bytes and values strictly, returning nullopt instead of guessing. Text is
 * decoded in a named charset and rejected on any decoding error. Files are read with their I/O
 * errors reported. Colours are accepted as CSS-style rgb()/rgba() or as any name QColor knows.
 * Pango font descriptions are split into a family and a size in points.
 */
#include "ImportText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

std::optional<QString> ImportText::utf8(const QByteArray &bytes)
{
    return inCharset(bytes, QByteArrayLiteral("UTF-8"));
}

std::optional<QString> ImportText::inCharset(const QByteArray &bytes, const QByteArray &charset)
{
    // An unknown charset name gives an invalid decoder and so nullopt.
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // Empty input is returned as an empty string that is not null.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

std::optional<QByteArray> ImportText::readFile(const QString &path, QString &reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll() reports failure only through error(), so it is checked after reading.
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

std::optional<QColor> ImportText::colour(const QString &text)
{
    // Takes three integers of 1–3 digits each and ignores any alpha. "rgba(255, 238, 153, 0.5)"
    // gives QColor(255, 238, 153) with full opacity.
    static const QRegularExpression rgb(QStringLiteral(
        R"(^\s*rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*[\d.]+\s*)?\)\s*$)"));
    const auto match = rgb.match(text);
    if (match.hasMatch()) {
        const int red = match.captured(1).toInt();
        const int green = match.captured(2).toInt();
        const int blue = match.captured(3).toInt();
        // The pattern lets 256–999 through, so the range is checked here.
        if (red > 255 || green > 255 || blue > 255)
            return std::nullopt;
        return QColor(red, green, blue);
    }
    // Anything else, such as "#ffee99" or "yellow", goes to QColor's own parser after trimming.
    const QColor named = QColor::fromString(text.trimmed());
    if (!named.isValid())
        return std::nullopt;
    return named;
}

void ImportText::splitFontDescription(const QString &description, QString &family,
                                      std::optional<float> &size)
{
    // Pango puts style words between the family and the size; our notes keep the family only.
    static const QStringList styleWords = {
        QStringLiteral("Bold"),   QStringLiteral("Italic"),    QStringLiteral("Oblique"),
        QStringLiteral("Light"),  QStringLiteral("Medium"),    QStringLiteral("Regular"),
        QStringLiteral("Normal"), QStringLiteral("Condensed"), QStringLiteral("Semi-Bold"),
        QStringLiteral("Heavy"),  QStringLiteral("Book"),      QStringLiteral("Ultra-Bold")};
    // Example: "DejaVu Sans Bold 12" splits into four words. The 12 becomes the size and "Bold" is
    // dropped, leaving the family "DejaVu Sans". `size` is changed only when the last word is a
    // number between 0 and 1000 exclusive.
    QStringList words = description.split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty()) {
        bool isNumber = false;
        const float points = words.last().toFloat(&isNumber);
        if (isNumber && points > 0 && points < 1000) {
            size = points;
            words.removeLast();
        }
    }
    // Style words are stripped from the end while more than one word is left, so a family of just
    // "Bold" survives. Commas are then removed from the family.
    while (words.size() > 1 && styleWords.contains(words.last(), Qt::CaseInsensitive))
        words.removeLast();
    family = words.join(u' ').remove(u',');
}
