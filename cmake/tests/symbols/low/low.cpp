/*
 * Without PLANTED, lowValue gives 2: lowHelper's 1 plus 1.
 */
#include "low.h"

int lowValue() { return lowHelper() + 1; }
#ifndef PLANTED
int lowHelper() { return 1; }
#endif
