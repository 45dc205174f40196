// The entry points of kvnAnimator ("kvnAnimator.tx"): the main program loads
// it by name with a start-up project.
#include "kvnAnimator.h"

ODRX_DEFINE_DYNAMIC_MODULE(kvnAnimator);
