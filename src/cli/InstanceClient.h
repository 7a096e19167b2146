#pragma once

#include "cli/CommandLine.h"
#include "platform/SingleInstance.h"

#include <QString>

#include <cstdio>
#include <optional>

// The command line's side of a running Notelark: hands it a command and turns its answer into
// a message and an exit status.
class InstanceClient
{
public:
    // How long a running instance has to answer before the client gives up on it.
    static constexpr int answerTimeout = 2000;
    // How long an import or a restore may take the running instance.
    static constexpr int importTimeout = 60000;
    // How long a quitting instance has for its last save.
    static constexpr int quitTimeout = 15000;

    static SingleInstance::Request requestFor(const CommandLine &commandLine);
    // Sends the command; what the running instance reports goes to `out`, a failure is one
    // line on `errors`. The exit status.
    static int send(const SingleInstance &instance, const CommandLine &commandLine,
                    std::FILE *errors, std::FILE *out = stdout);
    // The whole of a stream as the text of a note; nullopt and a one-line message when it is
    // too long or not UTF-8.
    static std::optional<QString> readText(std::FILE *input, QString &error);
};
