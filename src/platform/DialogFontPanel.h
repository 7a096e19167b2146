#pragma once

#include "FontPanel.h"

class DialogFontPanel : public FontPanel
{
public:
    std::optional<QFont> chooseFont(const QFont &initial) override;
    std::optional<QColor> chooseColour(const QColor &initial) override;
};
