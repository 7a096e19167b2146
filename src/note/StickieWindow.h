#pragma once

#include <QEvent>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include "platform/DesktopWindowHints.h"

#include <memory>

class QLabel;
class QMouseEvent;
class QPlainTextEdit;
class QPropertyAnimation;
class StickieBackgroundView;
class StickieWindowController;
class WritingAids;

namespace Ui {
class Stickie;
}

// A note window: frameless, with a title strip on top (title field, close button; drag to
// move, double-click to fold) and the background view below it, whose first child, the body,
// carries the text view and follows the window's height down to 0.
class StickieWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StickieWindow(StickieWindowController *delegate, QWidget *parent = nullptr);
    ~StickieWindow() override;

    StickieWindowController *delegate() const { return m_delegate; }
    // A controller that goes away detaches itself first, so late events reach nobody.
    void setDelegate(StickieWindowController *delegate) { m_delegate = delegate; }
    QPlainTextEdit *textView() const;
    // Checkboxes, lists, links, emphasis and spelling in the text view.
    WritingAids *writingAids() const { return m_writingAids; }
    StickieBackgroundView *contentView() const;
    QWidget *body() const;
    QLabel *titleField() const;
    QWidget *titleStrip() const;

    // The dirty flag.
    void setDocumentEdited(bool edited) { m_documentEdited = edited; }
    bool isDocumentEdited() const { return m_documentEdited; }
    // Why the note's last save failed, shown as a mark on the title strip (its tooltip gives
    // the reason); an empty reason clears the mark.
    void setUnsavedReason(const QString &reason);
    QString unsavedReason() const { return m_unsavedReason; }
    // What the right-click menus show; without it, every action of the window.
    void setMenuActions(const QList<QAction *> &actions) { m_menuActions = actions; }

    // --- folding ---
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    void setExpandedHeight(float height) { m_expandedContentViewHeight = height; }
    float expandedHeight() const { return m_expandedContentViewHeight; }
    void zoom();

    // --- frame in record coordinates (bottom-left origin, y upwards) ---
    QRectF frame() const;
    void setFrame(const QRectF &frame, bool display, bool animate = false);
    void setFrameOrigin(QPointF origin);
    // Animation of frame changes can be switched off (tests).
    static void setFrameAnimationsEnabled(bool enabled);

    // The title exactly as given; the desktop shows it as it is, "[*]" included.
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Whether the taskbar lists the note and whether it is on every workspace: kept while the
    // note is hidden and shown again.
    DesktopWindowHints::Hints desktopHints() const { return m_desktopHints; }
    void setDesktopHints(DesktopWindowHints::Hints hints);

    // The text view's changes, made by the user: raises the dirty flag.
    void textDidChange();
    // Makes this note the key window at once, before the window system gets round to it.
    void becomeKey();

signals:
    // Just before the note's right-click menu opens, so its checkable commands can catch up.
    void windowMenuAboutToShow();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepNoteColours();
    void layOutContent();
    void showWindowMenu(const QPoint &position);
    void showTextViewMenu(const QPoint &position);
    void paintTitleStrip();
    bool titleStripMouseEvent(QEvent::Type type, QMouseEvent *event);
    // Resizing from the window's edges and corners, through any child that lies under them.
    Qt::Edges edgesAt(QPoint windowPosition) const;
    bool edgeMouseEvent(QWidget *watched, QEvent::Type type, QMouseEvent *event);
    void resizeByHand(QPoint globalPosition);
    // Tells the delegate about a move or resize that really changed the geometry.
    void reportMove();
    void reportResize();
    bool isAnimatingFrame() const;

    std::unique_ptr<Ui::Stickie> m_ui;
    StickieWindowController *m_delegate;
    WritingAids *m_writingAids = nullptr;
    QString m_title;
    bool m_documentEdited = false;
    QString m_unsavedReason;
    QList<QAction *> m_menuActions;
    bool m_collapsed = false;
    float m_expandedContentViewHeight = 0.0f;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_systemMoveTried = false;
    Qt::Edges m_resizeEdges; // of the press that may start a resize
    bool m_resizing = false;
    QRect m_resizeStartGeometry;
    QPoint m_resizeStartPosition;
    QPropertyAnimation *m_animation = nullptr;
    // The geometry last reported to the delegate: Qt also delivers move and resize events
    // that change nothing (at first show), and those must not mark the note edited.
    QRect m_lastGeometry;
    // Off the taskbar unless the user wants notes there.
    DesktopWindowHints::Hints m_desktopHints{true, false};
    // Asked again once the window is on screen: a window manager that was still letting go of
    // the window's last showing may have dropped what was written before it was mapped.
    bool m_requestHintsWhenExposed = false;

    static bool s_animationsEnabled;
};
