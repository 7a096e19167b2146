/*
 * Turns the process arguments into a CommandLine, refusing anything it does not recognise with a
 * one-line usage message. parse walks the arguments once, looking each name up in the options
 * table, which gives its action and whether a value is forbidden, optional or required. A value
 * comes after an equals sign or as the next argument. At most one command is accepted, --json is a
 * modifier tracked on its own, and every value is size-checked and UTF-8 decoded before it lands
 * in the field its action uses.
 */
#include "CommandLine.h"

#include <QStringDecoder>

#include <optional>

#ifndef NOTELARK_VERSION
// Without a version from the build, the version text reads as 0.0.0.
#define NOTELARK_VERSION "0.0.0"
#endif

namespace {

using Action = CommandLine::Action;

struct Option {
    const char *name;
    Action action; // Action::Launch for a modifier (--json)
    // None makes a value such as "--list=x" an error; Optional lets the command stand alone;
    // Required makes a missing or empty value an error.
    enum { None, Optional, Required } value;
    const char *valueName;
};

// Looked up in order by exact byte match; -h and --help both map to Help, and --json carries
// Launch, which parse treats as the modifier marker rather than a command.
const Option options[] = {
    {"--help", Action::Help, Option::None, nullptr},
    {"-h", Action::Help, Option::None, nullptr},
    {"--version", Action::Version, Option::None, nullptr},
    {"--new", Action::New, Option::Optional, "TEXT"},
    {"--list", Action::List, Option::None, nullptr},
    {"--search", Action::Search, Option::Required, "TERM"},
    {"--show", Action::Show, Option::Required, "NAME"},
    {"--quit", Action::Quit, Option::None, nullptr},
    {"--toggle", Action::Toggle, Option::None, nullptr},
    {"--hide-all", Action::HideAll, Option::None, nullptr},
    {"--show-all", Action::ShowAll, Option::None, nullptr},
    {"--import", Action::Import, Option::Optional, "SOURCE"},
    {"--backup", Action::Backup, Option::Optional, "FILE"},
    {"--restore", Action::Restore, Option::Required, "FILE"},
    {"--json", Action::Launch, Option::None, nullptr},
};

const Option *optionNamed(const QByteArray &name)
{
    for (const Option &option : options) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// An argument as it may be shown in a one-line message: printable and short.
QString shown(const QByteArray &bytes)
{
    // At most sixty bytes with control characters turned into '?', so a 100-byte argument shows as
    // its first 60 bytes and an ellipsis, and a stray newline cannot split the message.
    QString text = QString::fromUtf8(bytes.left(60));
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return bytes.size() > 60 ? text + QStringLiteral("…") : text;
}

// As much as a running instance accepts in one request.
constexpr qsizetype longestValue = 8 * 1024 * 1024;

QString usageError(const QString &message)
{
    return message + QStringLiteral(" (see notelark --help)");
}

} // namespace

std::optional<QString> CommandLine::decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // Decoding empty input yields a null string; it is swapped for an empty non-null one, so a
    // given but empty value still comes back as present.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

std::variant<CommandLine, QString> CommandLine::parse(const QList<QByteArray> &arguments)
{
    CommandLine result;
    const Option *command = nullptr;
    bool jsonSeen = false;
    // Index 0 is the program's own path, so parsing starts at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        QByteArray name = argument;
        std::optional<QByteArray> value;
        const qsizetype equals = argument.indexOf('=');
        // Only long options split at '=': "--new=a=b" gives the name --new and the value "a=b",
        // while "--=x" has the sign at index 2, stays whole and is reported as unknown.
        if (argument.startsWith("--") && equals > 2) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
        }
        const Option *option = optionNamed(name);
        if (!option) {
            // A leading dash decides between "unknown option" and "unexpected argument"; values
            // have already been consumed by their options.
            if (argument.startsWith('-'))
                return usageError(QStringLiteral("unknown option '%1'").arg(shown(name)));
            return usageError(QStringLiteral("unexpected argument '%1'").arg(shown(argument)));
        }
        if (option->value == Option::None && value)
            return usageError(QStringLiteral("%1 takes no value").arg(shown(name)));
        // --json sets only a flag and may come before or after the command, once.
        if (option->action == Action::Launch) {
            if (jsonSeen)
                return usageError(QStringLiteral("--json is given twice"));
            jsonSeen = true;
            continue;
        }
        // A second command fails, naming both unless it repeats the first.
        if (command) {
            if (command == option)
                return usageError(QStringLiteral("%1 is given twice").arg(shown(name)));
            return usageError(QStringLiteral("%1 and %2 cannot be combined")
                                  .arg(QLatin1String(command->name), QLatin1String(option->name)));
        }
        command = option;
        result.action = option->action;
        // The next argument is the value unless it is an option of its own; a value that
        // starts with a dash is given after an equals sign.
        const bool nextIsValue =
            i + 1 < arguments.size() &&
            (!arguments.at(i + 1).startsWith('-') || arguments.at(i + 1) == "-");
        // Example: "--search -x" leaves nextIsValue false, so no value is taken and the Required
        // check fails with "--search needs a TERM"; "--new -" takes the lone dash as its value.
        if (!value && option->value != Option::None && nextIsValue)
            value = arguments.at(++i);
        if (option->value == Option::Required && !value)
            return usageError(QStringLiteral("%1 needs a %2").arg(shown(name), option->valueName));
        if (!value)
            continue;
        // The byte limit is checked before decoding, so oversize input is refused undecoded.
        if (value->size() > longestValue)
            return usageError(QStringLiteral("%1 is too long").arg(option->valueName));
        const std::optional<QString> decoded = decodeUtf8(*value);
        if (!decoded)
            return usageError(QStringLiteral("%1 is not valid UTF-8").arg(option->valueName));
        if (option->value == Option::Required && decoded->isEmpty())
            return usageError(
                QStringLiteral("%1 needs a non-empty %2").arg(shown(name), option->valueName));
        if (option->action == Action::New) {
            // Only the exact value "-" means standard input, and text then stays null.
            result.textFromStandardInput = *value == "-";
            if (!result.textFromStandardInput)
                result.text = *decoded;
        } else if (option->action == Action::Search) {
            result.term = *decoded;
        } else if (option->action == Action::Import) {
            // An empty optional value, as in "--backup=", becomes null, the same as giving none.
            result.source = decoded->isEmpty() ? QString() : *decoded;
        } else if (option->action == Action::Backup || option->action == Action::Restore) {
            result.file = decoded->isEmpty() ? QString() : *decoded;
        } else {
            // Only --show reaches here; every other command that takes a value is handled above.
            result.name = *decoded;
        }
    }
    // Checked after the loop because --json may come before its command.
    if (jsonSeen && result.action != Action::List && result.action != Action::Search)
        return usageError(QStringLiteral("--json goes with --list or --search"));
    result.json = jsonSeen;
    return result;
}

QString CommandLine::versionText()
{
    return QStringLiteral("Notelark " NOTELARK_VERSION);
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "Usage: notelark [COMMAND]\n"
        "Sticky notes on the desktop, saved automatically to\n"
        "~/Library/Application Support/Notelark2.\n"
        "Without a command, starts Notelark, or opens a new note in the one already running.\n"
        "\n"
        "Commands:\n"
        "  --new [TEXT]    open a new note holding TEXT (- reads it from standard input),\n"
        "                  starting Notelark when it does not run\n"
        "  --list          print every note: name, open or closed, colour and summary,\n"
        "                  separated by tabs, one note a line\n"
        "  --search TERM   print the notes whose text holds TERM, letter case ignored: name,\n"
        "                  open or closed, colour and the text around the first hit\n"
        "  --json          with --list or --search: one JSON object a line\n"
        "  --show NAME     bring the note NAME forward, reopening it when it is closed\n"
        "  --toggle        hide every open note, or show them all in front when hidden,\n"
        "                  starting Notelark when it does not run\n"
        "  --hide-all      hide every open note; they stay open and come back at the\n"
        "                  next start\n"
        "  --show-all      show every open note in front, starting Notelark when it\n"
        "                  does not run\n"
        "  --quit          quit the running Notelark once it has saved every note\n"
        "  --import [SOURCE]  without SOURCE, list the other apps' notes found on this\n"
        "                  machine; with it, import them into the store in use, each note\n"
        "                  once: xpad, gnote, tomboy, sticky, indicator-stickynotes,\n"
        "                  gnome-sticky-notes, knotes or all\n"
        "  --backup [FILE] write a backup of every note to the folder FILE (default: today's\n"
        "                  backup in ~/.local/state/Notelark2/backups)\n"
        "  --restore FILE  add the notes of the backup folder FILE as extra notes,\n"
        "                  overwriting nothing\n"
        "  -h, --help      show this help\n"
        "  --version       show the version\n"
        "\n"
        "A value may also follow an equals sign, as in --new=TEXT, which also takes a TEXT\n"
        "that starts with a dash. --list and --search read the notes without a running\n"
        "Notelark and without a display, and never change them.\n"
        "\n"
        "Exit status: 0 done; 1 nothing found, or Notelark did not answer or could not do it;\n"
        "2 a wrong command line.\n");
}
