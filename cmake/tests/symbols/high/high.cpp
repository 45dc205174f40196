#include "../low/low.h"

int highValue() { return lowValue() * 2; }
#ifdef PLANTED
// The lower folder's function defined above its header.
int lowHelper() { return 2; }
#endif
