#include "ApplicationMenu.h"
