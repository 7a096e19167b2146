#pragma once

#include "NoteProfile.h"
#include "NotelarkProcess.h"
#include "XvfbSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The fixture of every end-to-end test: a private X server and a private HOME, skipped with
// the reason when the X tools are missing.
class NotelarkTest : public ::testing::Test
{
protected:
    static inline const QString newNoteTitle = QStringLiteral("^New Note$");

    void SetUp() override
    {
        if (!xvfb.unavailableReason().isEmpty())
            GTEST_SKIP() << xvfb.unavailableReason().toStdString();
        ASSERT_TRUE(profile.isValid()) << "cannot make a private HOME";
    }

    std::unique_ptr<NotelarkProcess> launch(const QStringList &arguments = {})
    {
        auto process = NotelarkProcess::startOn(xvfb, profile, arguments);
        EXPECT_TRUE(process->started()) << NOTELARK_BINARY " did not start";
        return process;
    }

    // Starts the application and waits for the new note it opens on an empty folder.
    std::optional<XvfbSession::Window> launchWithNewNote(std::unique_ptr<NotelarkProcess> &process)
    {
        process = launch();
        return xvfb.waitForWindow(newNoteTitle);
    }

    XvfbSession xvfb;
    NoteProfile profile;
};
