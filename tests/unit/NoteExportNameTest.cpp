#include "note/NoteExport.h"

#include <gtest/gtest.h>

TEST(NoteExportName, TheTitleBecomesAFileNameEveryFileSystemTakes)
{
    const struct {
        const char *text;
        const char *name;
    } cases[] = {
        {"Shopping list\nmilk\neggs", "Shopping list.txt"},
        {"  padded title  ", "padded title.txt"},
        // Only the title's 30 characters, and only its first line.
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123.txt"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a b c d e f g h i j.txt"},
        {"tab\there\x01", "tab here.txt"},
        // A leading dot would hide the file; trailing dots some file systems drop.
        {"...hidden", "hidden.txt"},
        {"ends with dots...", "ends with dots.txt"},
        {"Grüße 🗒", "Grüße 🗒.txt"},
        // Nothing left of the title.
        {"", "Note.txt"},
        {" \n second line", "second line.txt"},
        {"///", "Note.txt"},
        {"..", "Note.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteExport::proposedFileName(QString::fromUtf8(c.text)).toStdString(),
                  std::string(c.name))
            << c.text;
}
