#include "StickieWindow.h"
