#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QFont;
class QPlainTextEdit;
class Beeper;
class SavePanel;
class StickieWindow;

// The handle of one note: it owns the note's window, hands the record's values to the window
// and reads them back for saving, and acts as the window's delegate (moves, resizes, closes,
// focus changes).
class StickieWindowController : public QObject
{
    Q_OBJECT
public:
    // Only the layout "Stickie" exists.
    explicit StickieWindowController(const QString &windowNibName);
    ~StickieWindowController() override;

    // Loads the layout on first use.
    StickieWindow *window();
    bool isWindowLoaded() const;
    void showWindow();

    QString stickieAutosaveName() const { return m_stickieAutosaveName; }
    void setStickieAutosaveName(const QString &name) { m_stickieAutosaveName = name; }

    // --- getters for the record; none loads the layout ---
    bool isWindowEdited() const;
    QString getText() const;
    qsizetype getTextCount() const;
    QString getColour() const;
    QString getFontName() const;
    // A double of the point size, or the integer 12 when the font has no point size.
    QVariant getFontSize() const;
    QByteArray getFontColour() const;
    bool isCollapsed() const;
    float expandedHeight() const;

    // --- setters used by the loader ---
    void setFont(const QFont &font);
    // Applied only when the data unarchives to a colour.
    void setFontColour(const QByteArray &data);
    void setText(const QString &text);
    void setCollapsed(bool collapsed);
    void setExpandedHeight(float height);
    // Keep Above Others: a window-manager hint, kept while the note is shown again.
    bool isKeptAbove() const;
    void setKeptAbove(bool above);
    // Keep Below Others: the same kind of hint; a note is kept above or below, never both.
    bool isKeptBelow() const;
    void setKeptBelow(bool below);
    // Show on All Workspaces, and whether the taskbar and pager list the note.
    bool isOnAllWorkspaces() const;
    void setOnAllWorkspaces(bool everywhere);
    void setShownInTaskbar(bool shown);
    // Hidden by Hide All Notes: off the screen, yet open, and saved as open.
    bool isSetAside() const { return m_setAside; }
    void setSetAside(bool setAside) { m_setAside = setAside; }

    void setWindowTitle();
    // The title a note with this text carries.
    void setWindowTitle(const QString &text);
    void updateWindowTransparency();

    // --- window delegate ---
    void windowDidLoad();
    void windowDidBecomeKey();
    void windowDidResignKey();
    void windowDidResize();
    void windowDidMove();
    void windowWillClose();

    // Exports the text as a UTF-8 text file chosen in the save panel; `failed` hears of a file
    // that could not be written, and why.
    using ExportFailed = std::function<void(const QString &path, const QString &reason)>;
    void exportStickie(SavePanel &savePanel, Beeper &beeper, ExportFailed failed = {});

    QPointer<QPlainTextEdit> textView;

private:
    void setStackingFlags(bool above, bool below);

    QString m_windowNibName;
    QString m_textHolder;
    bool m_loaded = false;
    bool m_setAside = false;
    QString m_stickieAutosaveName;
    QPointer<StickieWindow> m_window;
    // The text as last set, and as the text view holds it (every line end a line feed): the
    // view cannot keep CR or CR LF, so an unedited note gives back what it was given.
    std::optional<QString> m_textAsSet;
    QString m_textAsShown;
};
