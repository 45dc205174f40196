#ifndef OD_ANSI_STRING_H
#define OD_ANSI_STRING_H

// OdAnsiString lives beside OdString.
#include "OdString.h"

#endif
