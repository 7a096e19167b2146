#include "StickieBackgroundView.h"
