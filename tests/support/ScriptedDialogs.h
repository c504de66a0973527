// A dialog service for tests: records every box and answers from a queue. A box for which no
// answer of its kind is queued is recorded as unexpected and answered with Cancel (or No, or OK
// where that is the only button), so that the test can fail on it.
#pragma once

#include "platform/ui/Dialogs.h"

#include <deque>
#include <vector>

namespace test {

class ScriptedDialogs final : public ui::Dialogs {
public:
    enum class Kind { Message, Input, OpenFile };

    struct Box {
        Kind kind = Kind::Message;
        QString title;
        QString text;         // the message, or the input box's prompt
        ui::Buttons buttons = ui::Buttons::Ok;
        ui::Icon icon = ui::Icon::None;
        QString defaultText;  // input box
        bool masked = false;  // input box
        QString filter;       // file-open dialog
        QString initialFolder;
        bool expected = true;
    };

    // Queue the answer to the next box of that kind; answers are used in the order queued.
    ScriptedDialogs& answerMessage(ui::Answer answer);
    ScriptedDialogs& answerInput(std::optional<QString> text);    // std::nullopt: Cancel
    ScriptedDialogs& answerOpenFile(std::optional<QString> path);  // std::nullopt: Cancel

    const std::vector<Box>& boxes() const { return boxes_; }
    std::vector<Box> unexpectedBoxes() const;
    std::size_t pendingAnswers() const { return answers_.size(); }
    void clear();

    ui::Answer message(const QString& title, const QString& text, ui::Buttons buttons, ui::Icon icon) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& defaultText,
                                 bool masked) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& initialFolder) override;

private:
    struct Scripted {
        Kind kind;
        ui::Answer answer = ui::Answer::Ok;
        bool cancelled = false;
        QString text;  // input text or picked path
    };

    // The front answer when it is of that kind (it is then removed).
    std::optional<Scripted> take(Kind kind);

    std::deque<Scripted> answers_;
    std::vector<Box> boxes_;
};

// One line that names a box, for test failure messages.
QString Describe(const ScriptedDialogs::Box& box);

}  // namespace test
