#pragma once

#include <QString>

#include <optional>

struct SavePanelResult {
    bool accepted = false;       // the panel closed with its OK button
    std::optional<QString> path; // the chosen destination, when there is one
};

// What the save panel asks for: one file type, with the words the user reads.
struct SavePanelRequest {
    QString allowedFileType; // the extension, without its dot
    QString title;
    QString filter;       // the file type as the user reads it: "Text files (*.txt)"
    QString proposedName; // the file name the panel starts with
};

// The save panel, restricted to one file type; a name typed without that extension gets it.
class SavePanel
{
public:
    virtual ~SavePanel() = default;
    virtual SavePanelResult runModal(const SavePanelRequest &request) = 0;
};
