#include "ApplicationBeeper.h"

#include <QApplication>

void ApplicationBeeper::beep()
{
    QApplication::beep();
}
