// Any bytes given to the property-list reader: no crash, no hang, no leak; and whatever it
// reads, our writer writes back in a form the reader takes again.
#include "platform/PropertyList.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto value = PropertyList::valueFromXml(bytes)) {
        const QByteArray written = PropertyList::toXml(*value);
        if (!written.isEmpty() && !PropertyList::valueFromXml(written))
            std::abort();
    }
    if (const auto dictionary = PropertyList::dictionaryFromXml(bytes)) {
        if (!PropertyList::dictionaryFromXml(PropertyList::toXml(*dictionary)))
            std::abort();
    }
    return 0;
}
