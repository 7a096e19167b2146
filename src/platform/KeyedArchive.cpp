#include "KeyedArchive.h"

#include <QtEndian>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr char magic[] = {'N', 'L', 'K', 'A'};
constexpr char formatVersion = 1;
constexpr qsizetype headerSize = sizeof(magic) + 2; // magic, version, tag

enum class Tag : char { point = 'P', size = 'S', colour = 'C', token = 'T' };

QByteArray header(Tag tag)
{
    QByteArray bytes(magic, sizeof(magic));
    bytes.append(formatVersion);
    bytes.append(static_cast<char>(tag));
    return bytes;
}

void appendDouble(QByteArray &bytes, double value)
{
    const quint64 bigEndian = qToBigEndian(std::bit_cast<quint64>(value));
    bytes.append(reinterpret_cast<const char *>(&bigEndian), sizeof(bigEndian));
}

double doubleAt(const QByteArray &bytes, qsizetype offset)
{
    quint64 bigEndian = 0;
    std::memcpy(&bigEndian, bytes.constData() + offset, sizeof(bigEndian));
    return std::bit_cast<double>(qFromBigEndian(bigEndian));
}

// Archives of fixed-size values: nothing when a value cannot be read back.
template <std::size_t N> QByteArray archiveDoubles(Tag tag, const std::array<double, N> &values)
{
    for (double value : values) {
        if (!std::isfinite(value))
            return {};
    }
    QByteArray bytes = header(tag);
    for (double value : values)
        appendDouble(bytes, value);
    return bytes;
}

bool hasHeader(const QByteArray &data, Tag tag)
{
    return data.size() >= headerSize && std::memcmp(data.constData(), magic, sizeof(magic)) == 0 &&
           data.at(sizeof(magic)) == formatVersion &&
           data.at(sizeof(magic) + 1) == static_cast<char>(tag);
}

template <std::size_t N>
std::optional<std::array<double, N>> unarchiveDoubles(const QByteArray &data, Tag tag)
{
    if (!hasHeader(data, tag) ||
        data.size() != headerSize + static_cast<qsizetype>(N * sizeof(double)))
        return std::nullopt;
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = doubleAt(data, headerSize + static_cast<qsizetype>(i * sizeof(double)));
        if (!std::isfinite(values[i]))
            return std::nullopt;
    }
    return values;
}

} // namespace

QByteArray KeyedArchive::archivePoint(QPointF point)
{
    return archiveDoubles<2>(Tag::point, {point.x(), point.y()});
}

QByteArray KeyedArchive::archiveSize(QSizeF size)
{
    return archiveDoubles<2>(Tag::size, {size.width(), size.height()});
}

QByteArray KeyedArchive::archiveColour(const QColor &colour)
{
    if (!colour.isValid())
        return {};
    const QColor rgb = colour.toRgb();
    return archiveDoubles<4>(Tag::colour, {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()});
}

QByteArray KeyedArchive::archiveToken(const QByteArray &token)
{
    return header(Tag::token) + token;
}

std::optional<QPointF> KeyedArchive::unarchivePoint(const QByteArray &data)
{
    const auto values = unarchiveDoubles<2>(data, Tag::point);
    if (!values)
        return std::nullopt;
    return QPointF((*values)[0], (*values)[1]);
}

std::optional<QSizeF> KeyedArchive::unarchiveSize(const QByteArray &data)
{
    const auto values = unarchiveDoubles<2>(data, Tag::size);
    if (!values)
        return std::nullopt;
    return QSizeF((*values)[0], (*values)[1]);
}

std::optional<QColor> KeyedArchive::unarchiveColour(const QByteArray &data)
{
    const auto values = unarchiveDoubles<4>(data, Tag::colour);
    if (!values)
        return std::nullopt;
    for (double component : *values) {
        if (component < 0.0 || component > 1.0)
            return std::nullopt;
    }
    const auto &[red, green, blue, alpha] = *values;
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                            static_cast<float>(blue), static_cast<float>(alpha));
}

std::optional<QByteArray> KeyedArchive::unarchiveToken(const QByteArray &data)
{
    if (!hasHeader(data, Tag::token))
        return std::nullopt;
    return data.sliced(headerSize);
}
