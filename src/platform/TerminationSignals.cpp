#include "TerminationSignals.h"
