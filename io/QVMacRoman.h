#pragma once
// Mac OS Roman now lives with the value utilities; the readers of older
// files still find it here.
#include "values/QVMacRoman.h"
