#include "ColourPalette.h"
