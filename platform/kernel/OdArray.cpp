/*
 * Defines the static zero-length header that unwritten arrays share.
 */
#include "OdArray.h"

OdArrayBuffer OdArrayBuffer::g_empty_array_buffer = {{1}, -100, 0, 0};
