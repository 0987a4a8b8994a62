// A higher layer using the lower one, as it may.
#include "low/reads_high.h"
