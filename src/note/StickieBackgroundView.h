#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

// The painted background of a note (and of the preferences and console windows): it holds a
// colour name and paints the colour of that name; a double click folds its window.
class StickieBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit StickieBackgroundView(QWidget *parent = nullptr);

    QString colour() const { return m_colour; }
    // Setting a name does not by itself repaint.
    void setColour(const QString &colour)
    {
        if (colour == m_colour)
            return;
        m_colour = colour;
        emit colourChanged();
    }

signals:
    void colourChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool continuesClickSequence(const QMouseEvent *event) const;

    QString m_colour;
    int m_clickCount = 0;
    quint64 m_lastPressTime = 0;
    QPoint m_lastPressPosition;
};
