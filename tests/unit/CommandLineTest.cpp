#include "cli/CommandLine.h"
#include "cli/InstanceClient.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

std::variant<CommandLine, QString> parse(std::initializer_list<QByteArray> arguments)
{
    QList<QByteArray> all{"notelark"};
    all.append(QList<QByteArray>(arguments));
    return CommandLine::parse(all);
}

} // namespace

TEST(CommandLineTest, CommandsAndTheirValues)
{
    struct Case {
        std::initializer_list<QByteArray> arguments;
        Action action;
        QString value; // the text, term or name
        bool json = false;
        bool standardInput = false;
    };
    const Case cases[] = {
        {{}, Action::Launch, QString()},
        {{"--help"}, Action::Help, QString()},
        {{"-h"}, Action::Help, QString()},
        {{"--version"}, Action::Version, QString()},
        {{"--new"}, Action::New, QString()},
        {{"--new", "buy milk"}, Action::New, "buy milk"},
        {{"--new=-5 degrees"}, Action::New, "-5 degrees"},
        {{"--new", "-"}, Action::New, QString(), false, true},
        {{"--new", ""}, Action::New, ""},
        {{"--new", "grüße ☃"}, Action::New, "grüße ☃"},
        {{"--list"}, Action::List, QString()},
        {{"--list", "--json"}, Action::List, QString(), true},
        {{"--json", "--list"}, Action::List, QString(), true},
        {{"--search", "milk"}, Action::Search, "milk"},
        {{"--search=--x", "--json"}, Action::Search, "--x", true},
        {{"--search", "a=b"}, Action::Search, "a=b"},
        {{"--show", "202601011200001"}, Action::Show, "202601011200001"},
        {{"--quit"}, Action::Quit, QString()},
        {{"--toggle"}, Action::Toggle, QString()},
        {{"--hide-all"}, Action::HideAll, QString()},
        {{"--show-all"}, Action::ShowAll, QString()},
        {{"--import"}, Action::Import, QString()},
        {{"--import", "xpad"}, Action::Import, "xpad"},
        {{"--import="}, Action::Import, QString()},
        {{"--backup"}, Action::Backup, QString()},
        {{"--backup", "/tmp/my notes"}, Action::Backup, "/tmp/my notes"},
        {{"--restore", "2026-12-13"}, Action::Restore, "2026-12-13"},
    };
    for (const Case &c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed))
            << QList<QByteArray>(c.arguments).join(' ').constData() << ": "
            << qPrintable(std::get<QString>(parsed));
        const CommandLine &line = std::get<CommandLine>(parsed);
        SCOPED_TRACE(QList<QByteArray>(c.arguments).join(' ').constData());
        EXPECT_EQ(line.action, c.action);
        const QString value = c.action == Action::New      ? line.text
                              : c.action == Action::Search ? line.term
                              : c.action == Action::Import ? line.source
                              : c.action == Action::Backup || c.action == Action::Restore
                                  ? line.file
                                  : line.name;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(value.isNull(), c.value.isNull());
        EXPECT_EQ(line.json, c.json);
        EXPECT_EQ(line.textFromStandardInput, c.standardInput);
    }
}

TEST(CommandLineTest, WrongCommandLinesGiveOneLineThatNamesTheFault)
{
    struct Case {
        std::initializer_list<QByteArray> arguments;
        const char *expected;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--list=yes"}, "--list takes no value"},
        {{"notes.txt"}, "unexpected argument 'notes.txt'"},
        {{"--new", "a", "b"}, "unexpected argument 'b'"},
        {{"--new", "a", "--new", "b"}, "--new is given twice"},
        {{"--list", "--list"}, "--list is given twice"},
        {{"--list", "--json", "--json"}, "--json is given twice"},
        {{"--list", "--quit"}, "--list and --quit cannot be combined"},
        {{"--hide-all", "--show-all"}, "--hide-all and --show-all cannot be combined"},
        {{"--toggle=now"}, "--toggle takes no value"},
        {{"--help", "--version"}, "--help and --version cannot be combined"},
        {{"--search"}, "--search needs a TERM"},
        {{"--search", "--json"}, "--search needs a TERM"},
        {{"--show"}, "--show needs a NAME"},
        {{"--restore"}, "--restore needs a FILE"},
        {{"--import", "xpad", "--backup"}, "--import and --backup cannot be combined"},
        {{"--search", ""}, "--search needs a non-empty TERM"},
        {{"--show="}, "--show needs a non-empty NAME"},
        {{"--json"}, "--json goes with --list or --search"},
        {{"--new", "x", "--json"}, "--json goes with --list or --search"},
        {{"--new", "caf\xc3"}, "TEXT is not valid UTF-8"},
        {{"--search", "\xff\xfe"}, "TERM is not valid UTF-8"},
        {{"--show=\xed\xa0\x80"}, "NAME is not valid UTF-8"}, // a lone surrogate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QList<QByteArray>(c.arguments).join(' ').constData());
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<QString>(parsed));
        const QString message = std::get<QString>(parsed);
        EXPECT_TRUE(message.startsWith(QLatin1String(c.expected))) << qPrintable(message);
        EXPECT_FALSE(message.contains(u'\n'));
    }
}

TEST(CommandLineTest, HostileArgumentsAreShownShortAndPrintable)
{
    const auto parsed = parse({"--" + QByteArray(5000, 'x') + "\x1b[31m"});
    const QString message = std::get<QString>(parsed);
    EXPECT_LT(message.size(), 200);
    EXPECT_FALSE(message.contains(QChar(0x1b)));

    const auto escaped = parse({"--\x1b]0;pwned\x07"});
    EXPECT_FALSE(std::get<QString>(escaped).contains(QChar(0x1b)));
    EXPECT_FALSE(std::get<QString>(escaped).contains(QChar(0x07)));
}

TEST(CommandLineTest, TextUpToTheLimitIsTakenAndLongerIsRefused)
{
    const QByteArray megabyte(1024 * 1024, 'a');
    const auto taken = parse({"--new", megabyte});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(taken));
    EXPECT_EQ(std::get<CommandLine>(taken).text.size(), megabyte.size());

    const auto refused = parse({"--new", QByteArray(8 * 1024 * 1024 + 1, 'a')});
    ASSERT_TRUE(std::holds_alternative<QString>(refused));
    EXPECT_TRUE(std::get<QString>(refused).startsWith("TEXT is too long"));
}

TEST(CommandLineTest, HelpNamesEveryOption)
{
    const QString help = CommandLine::helpText();
    for (const char *option : {"--new", "--list", "--search", "--json", "--show", "--toggle",
                               "--hide-all", "--show-all", "--quit", "--help", "--version"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(help.startsWith("Usage: notelark"));
}

TEST(CommandLineTest, StandardInputIsTakenWholeWhenItIsUtf8AndNotTooLong)
{
    const auto readFrom = [](const QByteArray &bytes, QString &error) {
        std::FILE *input = std::tmpfile();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), input);
        std::rewind(input);
        const auto text = InstanceClient::readText(input, error);
        std::fclose(input);
        return text;
    };
    QString error;
    const QByteArray megabyte = QByteArray("line ☃\n").repeated(1024 * 1024 / 9);
    EXPECT_EQ(readFrom(megabyte, error), QString::fromUtf8(megabyte));
    EXPECT_EQ(readFrom("", error), QString(""));

    EXPECT_FALSE(readFrom("caf\xc3(", error));
    EXPECT_EQ(error, "TEXT is not valid UTF-8 (see notelark --help)");
    EXPECT_FALSE(readFrom(QByteArray(8 * 1024 * 1024 + 1, 'a'), error));
    EXPECT_EQ(error, "TEXT is longer than 8 MiB (see notelark --help)");
}
