#include "PlistValue.h"

#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

bool isNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The leading number of a string, as the platform's string-to-number readers take it:
// leading blanks skipped, trailing text ignored.
std::optional<double> leadingNumber(const QString &text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'+' || trimmed[end] == u'-'))
        ++end;
    bool digits = false;
    while (end < trimmed.size() && (trimmed[end].isDigit() || trimmed[end] == u'.')) {
        digits = digits || trimmed[end].isDigit();
        ++end;
    }
    if (!digits)
        return std::nullopt;
    bool ok = false;
    const double number = trimmed.left(end).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

bool PlistValue::boolValue(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        const QChar first = text.front().toUpper();
        if (first == u'Y' || first == u'T')
            return true;
        const auto number = leadingNumber(text);
        return number && *number != 0.0;
    }
    return false;
}

std::optional<double> PlistValue::doubleValue(const QVariant &value) {
    std::optional<double> number;
    if (value.typeId() == QMetaType::Bool)
        number = value.toBool() ? 1.0 : 0.0;
    else if (isNumber(value))
        number = value.toDouble();
    else if (value.typeId() == QMetaType::QString)
        number = leadingNumber(value.toString());
    if (number && !std::isfinite(*number))
        return std::nullopt;
    return number;
}

std::optional<QString> PlistValue::stringValue(const QVariant &value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> PlistValue::dataValue(const QVariant &value) {
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

QString PlistValue::description(const QVariant &value, int indent) {
    const QString pad(indent + 4, u' ');
    const QString closingPad(indent, u' ');
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            text += pad + it.key() + QStringLiteral(" = ") + description(it.value(), indent + 4) +
                    QStringLiteral(";\n");
        return text + closingPad + u'}';
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        QStringList items;
        for (const QVariant &item : list)
            items.append(pad + description(item, indent + 4));
        return QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) + u'\n' + closingPad +
               u')';
    }
    case QMetaType::QByteArray:
        return u'{' +
               QStringLiteral("length = %1, bytes = 0x%2")
                   .arg(value.toByteArray().size())
                   .arg(QString::fromLatin1(value.toByteArray().left(32).toHex())) +
               u'}';
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QString: {
        const QString text = value.toString();
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.$/:-]+$"));
        if (plain.match(text).hasMatch())
            return text;
        QString escaped = text;
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        escaped.replace(u'\n', QStringLiteral("\\n"));
        return u'"' + escaped + u'"';
    }
    default:
        return value.toString();
    }
}
