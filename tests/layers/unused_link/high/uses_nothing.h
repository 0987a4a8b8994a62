// A higher layer that links the lower one but uses nothing of it: the layer check must refuse
// the link.
#include <vector>
