#pragma once

#include <QString>

#include <optional>

struct SavePanelResult {
    bool accepted = false;       // the panel closed with its OK button
    std::optional<QString> path; // the chosen destination, when there is one
};

// The save panel, restricted to one file type; a name typed without that extension gets it.
class SavePanel
{
public:
    virtual ~SavePanel() = default;
    virtual SavePanelResult runModal(const QString &allowedFileType) = 0;
};
