#include "PlistValue.h"

#include "platform/VariantValue.h"

#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

bool PlistValue::boolValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (VariantValue::isNumber(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString)
        return VariantValue::boolValue(value.toString());
    return false;
}

std::optional<double> PlistValue::doubleValue(const QVariant &value)
{
    std::optional<double> number;
    if (value.typeId() == QMetaType::Bool)
        number = value.toBool() ? 1.0 : 0.0;
    else if (VariantValue::isNumber(value))
        number = value.toDouble();
    else if (value.typeId() == QMetaType::QString)
        number = VariantValue::doubleValue(value.toString());
    if (number && !std::isfinite(*number))
        return std::nullopt;
    return number;
}

std::optional<QString> PlistValue::stringValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> PlistValue::dataValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

QString PlistValue::description(const QVariant &value, int indent)
{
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
