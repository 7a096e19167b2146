#pragma once

#include <QString>

#include <cstdio>

// --import, --backup and --restore when no Notelark runs: they read the other apps' files and
// write straight into the note folder (or, for --backup, read the store in use), holding the
// single-instance lock so that no Notelark starts meanwhile.
class ImportCommand
{
public:
    // --import without a source: one line per app whose notes are on this machine.
    static int listSources(std::FILE *out);
    static int importIntoStore(const QString &source, std::FILE *out, std::FILE *errors);
    static int restoreIntoStore(const QString &path, std::FILE *out, std::FILE *errors);
    // Into `file`, or today's daily backup (rotating the older ones) when it is null.
    static int backUp(const QString &file, std::FILE *out, std::FILE *errors);
};
