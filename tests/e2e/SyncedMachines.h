#pragma once

#include "NoteProfile.h"
#include "NotelarkProcess.h"
#include "WaitUntil.h"
#include "XvfbSession.h"

#include "cloud/CloudAccountSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// One machine of a synced account: its own display and HOME (so its own machine id), with cloud
// storage chosen.
struct SyncedMachine {
    // Writes the account and the defaults; takes effect at the next start, or at once while
    // running.
    void signIn(const CloudAccountSettings &account);
    void start();

    std::optional<XvfbSession::Window> window(const QString &title) const;
    bool shows(const QString &title, std::chrono::milliseconds deadline = e2e::defaultDeadline);
    // Types at the end of the note with that title.
    bool append(const QString &title, const QString &text) const;
    // Every note the replica holds, "text" when open and "(text)" when closed, sorted.
    QStringList replicaTexts() const;
    int logCount(const QString &part) const;
    QString log() const { return app ? app->standardError() : QString(); }

    XvfbSession xvfb;
    NoteProfile profile;
    std::unique_ptr<NotelarkProcess> app;
};

// Two machines signed in to one account.
class SyncedMachinesTest : public ::testing::Test
{
protected:
    // Skips the test when no display can be had.
    void signInBoth(const CloudAccountSettings &account);
    // Both running, each with the new note a first start makes.
    void startBoth();
    std::string logs() const;

    SyncedMachine a, b;
};
