#include "NoteName.h"
