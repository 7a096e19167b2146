/*
 * Sends a parsed command to the Notelark already running and turns its answer into output and an
 * exit status. requestFor maps each action to a request command and its argument. send chooses the
 * wait, hands the request to SingleInstance and prints the outcome. readText gathers request text
 * from a stream, refusing it when too long or not UTF-8.
 */
#include "InstanceClient.h"

#include <QByteArray>
#include <QFileInfo>

SingleInstance::Request InstanceClient::requestFor(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::New:
        return {SingleInstance::newNoteCommand, commandLine.text};
    case CommandLine::Action::Show:
        return {SingleInstance::showCommand, commandLine.name};
    case CommandLine::Action::Quit:
        return {SingleInstance::quitCommand, QString()};
    case CommandLine::Action::Toggle:
        return {SingleInstance::toggleCommand, QString()};
    case CommandLine::Action::HideAll:
        return {SingleInstance::hideAllCommand, QString()};
    case CommandLine::Action::ShowAll:
        return {SingleInstance::showAllCommand, QString()};
    case CommandLine::Action::Import:
        return {SingleInstance::importCommand, commandLine.source};
    // Example: "--restore old" run from /home/u/tmp is sent as /home/u/tmp/old.
    case CommandLine::Action::Restore:
        // The running instance has a working folder of its own.
        return {SingleInstance::restoreCommand, QFileInfo(commandLine.file).absoluteFilePath()};
    // Launch and every action not listed, such as Help or List, ask for a new empty note.
    default:
        return {SingleInstance::newNoteCommand, QString()};
    }
}

int InstanceClient::send(const SingleInstance &instance, const CommandLine &commandLine,
                         std::FILE *errors, std::FILE *out)
{
    const bool quitting = commandLine.action == CommandLine::Action::Quit;
    // Bringing a thousand notes in takes the running instance longer than an answer may.
    const bool bringing = commandLine.action == CommandLine::Action::Import ||
                          commandLine.action == CommandLine::Action::Restore;
    const int timeout = bringing ? importTimeout : answerTimeout;
    // The third argument is quitTimeout only for --quit and zero for every other command.
    const SingleInstance::Answer answer =
        instance.sendRequest(requestFor(commandLine), timeout, quitting ? quitTimeout : 0);
    switch (answer.kind) {
    case SingleInstance::Answer::Done:
        // Done is exit 0 and prints the instance's message only when it sent one; Refused and
        // NotOurs give 1.
        if (!answer.message.isEmpty())
            std::fprintf(out, "%s\n", qUtf8Printable(answer.message));
        return 0;
    case SingleInstance::Answer::Refused:
        std::fprintf(errors, "notelark: %s\n", qUtf8Printable(answer.message));
        return 1;
    case SingleInstance::Answer::NotOurs:
        std::fprintf(errors, "notelark: %s belongs to another user; nothing was sent\n",
                     qUtf8Printable(answer.message));
        return 1;
    case SingleInstance::Answer::NoAnswer:
        break;
    }
    // A NoAnswer with a message is printed as a reply gone wrong; without one the wait is printed
    // in whole seconds, the timeout being in milliseconds.
    if (!answer.message.isEmpty())
        std::fprintf(errors, "notelark: the running Notelark answered, but %s\n",
                     qUtf8Printable(answer.message));
    else
        std::fprintf(errors, "notelark: a Notelark is running but did not answer within %d s\n",
                     timeout / 1000);
    return 1;
}

std::optional<QString> InstanceClient::readText(std::FILE *input, QString &error)
{
    QByteArray bytes;
    char buffer[65536];
    // Reads 64 KiB at a time until fread returns 0 at end of input or on a read error, stopping as
    // soon as the text passes longestArgument.
    while (size_t count = std::fread(buffer, 1, sizeof buffer, input)) {
        bytes.append(buffer, static_cast<qsizetype>(count));
        if (bytes.size() > SingleInstance::longestArgument) {
            // The limit is shown in whole MiB, rounded down by integer division.
            error = QStringLiteral("TEXT is longer than %1 MiB (see notelark --help)")
                        .arg(SingleInstance::longestArgument / (1024 * 1024));
            return std::nullopt;
        }
    }
    const auto text = CommandLine::decodeUtf8(bytes);
    if (!text)
        error = QStringLiteral("TEXT is not valid UTF-8 (see notelark --help)");
    return text;
}
