/*
 * Defines the elevation interface's defaulted destructor out of line.
 */
#include "kvnIElevation.h"

kvnIElevation::~kvnIElevation() = default;
