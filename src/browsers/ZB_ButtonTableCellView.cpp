/*
 * Draws a table column's cell as a single icon button and turns a left click on it into the
 * clicked signal carrying the row. paint lays down the ordinary item background, then takes the
 * artwork from imageIn in the palette colour of the cell's state. imageIn keeps templateImage's
 * result in m_images, one pixmap per colour and pixel ratio. editorEvent swallows the press so the
 * table never acts on it and reports the release, while helpEvent shows the column's one tool tip.
 */
#include "ZB_ButtonTableCellView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolTip>

// The images live in the static library, whose resources load only when asked for by name.
static void loadImages()
{
    Q_INIT_RESOURCE(notelark);
}

ZB_ButtonTableCellView::ZB_ButtonTableCellView(const QString &imageName, const QString &toolTip,
                                               QObject *parent)
    : QStyledItemDelegate(parent), m_imageName(imageName), m_toolTip(toolTip)
{}

QPixmap ZB_ButtonTableCellView::templateImage(const QString &name, const QColor &colour,
                                              qreal pixelRatio)
{
    // The comma expression runs loadImages on the first call only, because a function-local static
    // is initialised once.
    static const bool loaded = (loadImages(), true);
    Q_UNUSED(loaded);
    QSvgRenderer renderer(QStringLiteral(":/images/") + name);
    // The image is sized in device pixels: at a pixel ratio of 2 the 15-point square becomes 30 by
    // 30, and setDevicePixelRatio below makes it paint back at 15 points.
    const int pixels = qRound(imageSize * pixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A name the resources lack leaves the renderer invalid, so nothing is drawn and the SourceIn
    // fill below leaves a fully transparent square rather than a block of colour.
    if (renderer.isValid())
        renderer.render(&painter);
    // Only the artwork's shape counts, so it reads on light and dark palettes alike.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

void ZB_ButtonTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    QColor colour =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // Outside hover the icon keeps four fifths of the colour's alpha, so pointing at a button
    // brings it to full strength.
    if (!(option.state & QStyle::State_MouseOver))
        colour.setAlphaF(colour.alphaF() * 0.8f);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect target(QPoint(0, 0), QSize(imageSize, imageSize));
    painter->drawPixmap(
        QStyle::alignedRect(option.direction, Qt::AlignCenter, target.size(), option.rect),
        imageIn(colour, ratio));
}

QPixmap ZB_ButtonTableCellView::imageIn(const QColor &colour, qreal pixelRatio) const
{
    // The key holds every channel and the scale, for example "#ff000000@2" for opaque black at
    // ratio 2, so selected, disabled and high-density cells each get their own cached pixmap.
    const QString key = colour.name(QColor::HexArgb) + u'@' + QString::number(pixelRatio);
    auto found = m_images.constFind(key);
    if (found == m_images.constEnd())
        found = m_images.insert(key, templateImage(m_imageName, colour, pixelRatio));
    return *found;
}

QSize ZB_ButtonTableCellView::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {imageSize + 12, imageSize + 8};
}

bool ZB_ButtonTableCellView::editorEvent(QEvent *event, QAbstractItemModel *,
                                         const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    const auto *mouse = dynamic_cast<QMouseEvent *>(event);
    // Any event other than a left-button mouse event inside this cell goes on to the default
    // handling.
    if (!mouse || mouse->button() != Qt::LeftButton ||
        !option.rect.contains(mouse->position().toPoint()))
        return false;
    // The press is the button's own, so it does not move the table's selection first.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        // The click counts on release, with the row number as the only tag sent.
        emit clicked(index.row());
        return true;
    }
    return false;
}

bool ZB_ButtonTableCellView::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                       const QStyleOptionViewItem &, const QModelIndex &)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    QToolTip::showText(event->globalPos(), m_toolTip, view);
    return true;
}
