#pragma once

#include <QColor>
#include <QFont>

#include <optional>

// The font and colour panels: each returns the user's choice, or nullopt when cancelled.
class FontPanel
{
public:
    virtual ~FontPanel() = default;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
    virtual std::optional<QColor> chooseColour(const QColor &initial) = 0;
};
