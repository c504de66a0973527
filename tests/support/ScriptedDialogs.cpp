#include "support/ScriptedDialogs.h"

namespace test {

ScriptedDialogs& ScriptedDialogs::answerMessage(ui::Answer answer)
{
    answers_.push_back({Kind::Message, answer, false, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerInput(std::optional<QString> text)
{
    answers_.push_back({Kind::Input, ui::Answer::Ok, !text, text.value_or(QString())});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerOpenFile(std::optional<QString> path)
{
    answers_.push_back({Kind::OpenFile, ui::Answer::Ok, !path, path.value_or(QString())});
    return *this;
}

std::vector<ScriptedDialogs::Box> ScriptedDialogs::unexpectedBoxes() const
{
    std::vector<Box> result;
    for (const Box& box : boxes_)
        if (!box.expected)
            result.push_back(box);
    return result;
}

void ScriptedDialogs::clear()
{
    answers_.clear();
    boxes_.clear();
}

std::optional<ScriptedDialogs::Scripted> ScriptedDialogs::take(Kind kind)
{
    if (answers_.empty() || answers_.front().kind != kind)
        return std::nullopt;
    Scripted answer = answers_.front();
    answers_.pop_front();
    return answer;
}

ui::Answer ScriptedDialogs::message(const QString& title, const QString& text, ui::Buttons buttons, ui::Icon icon)
{
    Box box;
    box.kind = Kind::Message;
    box.title = title;
    box.text = text;
    box.buttons = buttons;
    box.icon = icon;
    const auto answer = take(Kind::Message);
    box.expected = answer.has_value();
    boxes_.push_back(box);
    if (answer)
        return answer->answer;
    switch (buttons) {
    case ui::Buttons::Ok: return ui::Answer::Ok;
    case ui::Buttons::YesNo: return ui::Answer::No;
    case ui::Buttons::AbortRetryIgnore: return ui::Answer::Abort;
    default: return ui::Answer::Cancel;
    }
}

std::optional<QString> ScriptedDialogs::input(const QString& title, const QString& prompt, const QString& defaultText,
                                              bool masked)
{
    Box box;
    box.kind = Kind::Input;
    box.title = title;
    box.text = prompt;
    box.defaultText = defaultText;
    box.masked = masked;
    const auto answer = take(Kind::Input);
    box.expected = answer.has_value();
    boxes_.push_back(box);
    if (!answer || answer->cancelled)
        return std::nullopt;
    return answer->text;
}

std::optional<QString> ScriptedDialogs::openFile(const QString& title, const QString& filter,
                                                 const QString& initialFolder)
{
    Box box;
    box.kind = Kind::OpenFile;
    box.title = title;
    box.filter = filter;
    box.initialFolder = initialFolder;
    const auto answer = take(Kind::OpenFile);
    box.expected = answer.has_value();
    boxes_.push_back(box);
    if (!answer || answer->cancelled)
        return std::nullopt;
    return answer->text;
}

QString Describe(const ScriptedDialogs::Box& box)
{
    switch (box.kind) {
    case ScriptedDialogs::Kind::Message:
        return QStringLiteral("message box \"%1\": \"%2\"").arg(box.title, box.text);
    case ScriptedDialogs::Kind::Input:
        return QStringLiteral("input box \"%1\": \"%2\"").arg(box.title, box.text);
    case ScriptedDialogs::Kind::OpenFile:
        return QStringLiteral("file-open dialog \"%1\" (%2)").arg(box.title, box.filter);
    }
    return {};
}

}  // namespace test
