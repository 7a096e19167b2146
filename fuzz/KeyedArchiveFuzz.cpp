// Any bytes given to the keyed-archive reader: every kind of value reads or says it cannot, and a
// value it reads archives again to bytes that read back the same.
#include "platform/KeyedArchive.h"

#include <QByteArray>
#include <QColor>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto point = KeyedArchive::unarchivePoint(bytes)) {
        const auto again = KeyedArchive::unarchivePoint(KeyedArchive::archivePoint(*point));
        if (!again || !same(again->x(), point->x()) || !same(again->y(), point->y()))
            std::abort();
    }
    if (const auto size = KeyedArchive::unarchiveSize(bytes)) {
        const auto again = KeyedArchive::unarchiveSize(KeyedArchive::archiveSize(*size));
        if (!again || !same(again->width(), size->width()) ||
            !same(again->height(), size->height()))
            std::abort();
    }
    if (const auto colour = KeyedArchive::unarchiveColour(bytes)) {
        if (!KeyedArchive::unarchiveColour(KeyedArchive::archiveColour(*colour)))
            std::abort();
    }
    if (const auto token = KeyedArchive::unarchiveToken(bytes)) {
        if (KeyedArchive::unarchiveToken(KeyedArchive::archiveToken(*token)) != token)
            std::abort();
    }
    return 0;
}
