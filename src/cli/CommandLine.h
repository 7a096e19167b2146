#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What the user asked for on the command line. Parsing is strict, so a script that misspells
// an option learns it at once instead of starting the application.
struct CommandLine {
    enum class Action {
        Launch,
        Help,
        Version,
        New,
        List,
        Search,
        Show,
        Quit,
        Toggle,
        HideAll,
        ShowAll,
        Import,
        Backup,
        Restore
    };

    Action action = Action::Launch;
    // --new: the note's text (null for an empty note); `textFromStandardInput` for "-".
    QString text;
    bool textFromStandardInput = false;
    // --list and --search: JSON lines instead of tab-separated fields.
    bool json = false;
    // --search: the term; --show: the note's name.
    QString term;
    QString name;
    // --import: the source ("xpad", "all"; null to list what there is); --backup and --restore:
    // the backup's path (null for --backup: today's daily backup).
    QString source;
    QString file;

    // The arguments as the process got them (argv[0] first). A one-line message on error.
    static std::variant<CommandLine, QString> parse(const QList<QByteArray> &arguments);
    // The text --help prints; the manual page is made from it too.
    static QString helpText();
    static QString versionText();
    // Text as a script gave it: nullopt when it is not UTF-8.
    static std::optional<QString> decodeUtf8(const QByteArray &bytes);
};
