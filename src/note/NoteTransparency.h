#pragma once

#include <QVariant>

#include <algorithm>
#include <cmath>

// The alpha of a note window without the focus, as the user's defaults give it. The range
// keeps every note visible whatever the defaults file holds.
namespace NoteTransparency {
inline constexpr float minimum = 0.2f;
inline constexpr float maximum = 1.0f;
inline constexpr float fallback = 0.97f;

// A number (or a numeric string) is kept within the range; anything else gives the default.
inline float unfocusedAlpha(const QVariant &stored)
{
    bool isNumber = false;
    const double value = stored.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return fallback;
    return static_cast<float>(std::clamp(value, double(minimum), double(maximum)));
}
} // namespace NoteTransparency
