#include "KeyedArchive.h"
