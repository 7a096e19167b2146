#pragma once

#include "Beeper.h"

class ApplicationBeeper : public Beeper
{
public:
    void beep() override;
};
