#include "kvnBorderKinds.h"

#include "kvnDbBorder.h"
#include "kvnSiteKindOf.h"

// The border's own record is the terrain's bill.
kvnSiteKind kvnBorderKind() { return kvnSiteKindOf::billedKindOf<kvnDbBorder>(); }
