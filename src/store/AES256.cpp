#include "AES256.h"
