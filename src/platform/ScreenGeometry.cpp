#include "ScreenGeometry.h"
