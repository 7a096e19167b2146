#pragma once

#include <QString>

// The keys of a note record, the same in a note file and in the cloud array.
namespace StickiePlistKey {
inline const QString text = QStringLiteral("text");
inline const QString visible = QStringLiteral("visible");
inline const QString colour = QStringLiteral("colour");
inline const QString fontName = QStringLiteral("fontName");
inline const QString fontSize = QStringLiteral("fontSize");
inline const QString fontColour = QStringLiteral("fontColour");
inline const QString name = QStringLiteral("name");
inline const QString length = QStringLiteral("length");
inline const QString origin = QStringLiteral("origin");
inline const QString relativePosition = QStringLiteral("relativePosition");
inline const QString winSize = QStringLiteral("winSize");
inline const QString collapsed = QStringLiteral("collapsed");
inline const QString expandedHeight = QStringLiteral("expandedHeight");
// Ours alone: a boolean, present and true when the note is kept above other windows.
inline const QString keepAbove = QStringLiteral("keepAbove");
// Ours too, written the same way: kept under other windows, and shown on every workspace.
inline const QString keepBelow = QStringLiteral("keepBelow");
inline const QString onAllWorkspaces = QStringLiteral("onAllWorkspaces");
} // namespace StickiePlistKey

// The user-defaults keys.
namespace DefaultsKey {
inline const QString storeOption = QStringLiteral("storeOption");
inline const QString notesLoadedFrom = QStringLiteral("notesLoadedFrom");
inline const QString defaultColour = QStringLiteral("defaultColour");
inline const QString prefsColour = QStringLiteral("prefsColour");
inline const QString consoleColour = QStringLiteral("consoleColour");
inline const QString nonFocusTransparency = QStringLiteral("nonFocusTransparency");
inline const QString verbosity = QStringLiteral("verbosity");
inline const QString ubiquityIdentityToken = QStringLiteral("ubiquityIdentityToken");
// Ours: notes in the taskbar and pager; new notes on every workspace; no question before a
// note goes to the Trash.
inline const QString showNotesInTaskbar = QStringLiteral("showNotesInTaskbar");
inline const QString newNotesOnAllWorkspaces = QStringLiteral("newNotesOnAllWorkspaces");
inline const QString trashNotesWithoutAsking = QStringLiteral("trashNotesWithoutAsking");
// Ours alone: booleans, on unless the user turned them off.
inline const QString showFormatting = QStringLiteral("showFormatting");
inline const QString checkSpelling = QStringLiteral("checkSpelling");
} // namespace DefaultsKey

// Values of "storeOption" and "notesLoadedFrom".
namespace NoteStore {
inline constexpr qint64 local = 0;
inline constexpr qint64 iCloud = 1;
inline constexpr qint64 noneLoaded = 99;
} // namespace NoteStore
