#include "DialogFontPanel.h"

#include "AboveEveryWindow.h"
#include "ModalSession.h"

#include <QColorDialog>
#include <QFontDialog>

std::optional<QFont> DialogFontPanel::chooseFont(const QFont &initial)
{
    QFontDialog dialog(initial);
    const AboveEveryWindow above(dialog);
    const ModalSession modal;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

std::optional<QColor> DialogFontPanel::chooseColour(const QColor &initial)
{
    QColorDialog dialog(initial);
    const AboveEveryWindow above(dialog);
    const ModalSession modal;
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}
