// A lower layer that reaches up: the layer check must refuse it.
#include "high/thing.h"
