#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

// The cell of a button column: it draws its row's button with a template image (monochrome
// artwork painted in the palette's text colour) and reports a click with the row as its tag.
class ZB_ButtonTableCellView : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ZB_ButtonTableCellView(const QString &imageName, const QString &toolTip,
                           QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The image of that name from the resources, 15 by 15 points, in one colour.
    static QPixmap templateImage(const QString &name, const QColor &colour, qreal pixelRatio);
    static constexpr int imageSize = 15;

signals:
    void clicked(int tag);

private:
    QPixmap imageIn(const QColor &colour, qreal pixelRatio) const;

    QString m_imageName;
    QString m_toolTip;
    // Painting happens for every visible row: the artwork is drawn once per colour and scale.
    mutable QHash<QString, QPixmap> m_images;
};
