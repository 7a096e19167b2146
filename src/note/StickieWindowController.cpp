#include "StickieWindowController.h"
