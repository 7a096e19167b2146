#include "TestPlatform.h"

#include "platform/ModalSession.h"

namespace {

// The next scripted answer, or the fallback once the script has run out.
template <typename T> T nextAnswer(std::deque<T> &answers, T fallback)
{
    if (answers.empty())
        return fallback;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

int ScriptedAlertPresenter::runModal(const Alert &alert)
{
    shown.push_back(alert);
    const ModalSession modal;
    if (whileShown)
        whileShown();
    m_suppressionChecked =
        !alert.suppressionButtonTitle.isEmpty() && nextAnswer(suppressions, false);
    return nextAnswer(answers, 0);
}

SavePanelResult ScriptedSavePanel::runModal(const SavePanelRequest &request)
{
    allowedFileTypes.push_back(request.allowedFileType);
    requests.push_back(request);
    return nextAnswer(answers, SavePanelResult());
}

std::optional<QFont> ScriptedFontPanel::chooseFont(const QFont &)
{
    ++fontPanelsShown;
    return nextAnswer(fonts, std::optional<QFont>());
}

std::optional<QColor> ScriptedFontPanel::chooseColour(const QColor &)
{
    ++colourPanelsShown;
    return nextAnswer(colours, std::optional<QColor>());
}
