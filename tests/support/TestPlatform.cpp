#include "TestPlatform.h"

int ScriptedAlertPresenter::runModal(const Alert &alert)
{
    shown.push_back(alert);
    if (answers.empty())
        return 0;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

SavePanelResult ScriptedSavePanel::runModal(const QString &allowedFileType)
{
    allowedFileTypes.push_back(allowedFileType);
    if (answers.empty())
        return {};
    SavePanelResult answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

std::optional<QFont> ScriptedFontPanel::chooseFont(const QFont &)
{
    ++fontPanelsShown;
    if (fonts.empty())
        return std::nullopt;
    auto answer = fonts.front();
    fonts.pop_front();
    return answer;
}

std::optional<QColor> ScriptedFontPanel::chooseColour(const QColor &)
{
    ++colourPanelsShown;
    if (colours.empty())
        return std::nullopt;
    auto answer = colours.front();
    colours.pop_front();
    return answer;
}
