#pragma once

#include "AlertPresenter.h"

class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    int runModal(const Alert &alert) override;
};
