#include "WindowPosition.h"
