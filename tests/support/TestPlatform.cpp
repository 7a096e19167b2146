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
    SavePanelResult answer = answers.front();
    answers.pop_front();
    return answer;
}
