// Installs a ScriptedDialogs for the lifetime of a test (or fixture) and fails the test when a box
// came that no answer was queued for, or when a queued answer was never asked for.
#pragma once

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace test {

class DialogScript {
public:
    DialogScript() : previous_(ui::InstallDialogs(&dialogs_)) {}
    ~DialogScript()
    {
        ui::InstallDialogs(previous_);
        for (const auto& box : dialogs_.unexpectedBoxes())
            ADD_FAILURE() << "unexpected " << test::Describe(box).toStdString();
        EXPECT_EQ(dialogs_.pendingAnswers(), 0u) << "scripted answers left that no box asked for";
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    test::ScriptedDialogs* operator->() { return &dialogs_; }
    test::ScriptedDialogs& operator*() { return dialogs_; }

private:
    test::ScriptedDialogs dialogs_;
    ui::Dialogs* previous_;
};

}  // namespace test
