#include "DialogFontPanel.h"

#include "ModalSession.h"

#include <QColorDialog>
#include <QFontDialog>

std::optional<QFont> DialogFontPanel::chooseFont(const QFont &initial)
{
    const ModalSession modal;
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial);
    return accepted ? std::optional<QFont>(font) : std::nullopt;
}

std::optional<QColor> DialogFontPanel::chooseColour(const QColor &initial)
{
    const ModalSession modal;
    const QColor colour = QColorDialog::getColor(initial);
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}
