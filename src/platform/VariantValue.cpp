#include "VariantValue.h"

#include <cmath>
#include <limits>

namespace {

qsizetype skipSpace(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return at;
}

qsizetype skipSign(const QString &text, qsizetype at)
{
    return at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-') ? at + 1 : at;
}

qsizetype skipDigits(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9')
        ++at;
    return at;
}

} // namespace

bool VariantValue::isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool VariantValue::isReal(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Like a string's integerValue: leading spaces, a sign and digits; the rest is ignored and
// an overflow saturates.
qint64 VariantValue::integerValue(const QString &text)
{
    const qsizetype start = skipSpace(text, 0);
    const qsizetype digits = skipSign(text, start);
    const qsizetype end = skipDigits(text, digits);
    if (end == digits)
        return 0;
    const bool negative = text.at(start) == u'-';
    qint64 value = 0;
    for (qsizetype i = digits; i < end; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min()
                            : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Like a string's doubleValue: the longest leading decimal number, in any locale.
double VariantValue::doubleValue(const QString &text)
{
    const qsizetype start = skipSpace(text, 0);
    const qsizetype integerStart = skipSign(text, start);
    qsizetype end = skipDigits(text, integerStart);
    bool anyDigit = end > integerStart;
    if (end < text.size() && text.at(end) == u'.') {
        const qsizetype fractionEnd = skipDigits(text, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit)
        return 0.0;
    if (end < text.size() && (text.at(end) == u'e' || text.at(end) == u'E')) {
        const qsizetype exponentDigits = skipSign(text, end + 1);
        const qsizetype exponentEnd = skipDigits(text, exponentDigits);
        if (exponentEnd > exponentDigits)
            end = exponentEnd;
    }
    bool ok = false;
    const double value = text.sliced(start, end - start).toLatin1().toDouble(&ok);
    return ok ? value : 0.0;
}

// Like a string's boolValue: after spaces, a sign and zeros, Y, y, T, t or a digit 1-9.
bool VariantValue::boolValue(const QString &text)
{
    qsizetype at = skipSign(text, skipSpace(text, 0));
    while (at < text.size() && text.at(at) == u'0')
        ++at;
    if (at >= text.size())
        return false;
    const QChar first = text.at(at);
    return first == u'Y' || first == u'y' || first == u'T' || first == u't' ||
           (first >= u'1' && first <= u'9');
}

qint64 VariantValue::truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}
