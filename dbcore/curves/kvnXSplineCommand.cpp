// The "xspline" command: an editable spline drawn point by point; it may cross itself.
#include "kvnCurveCommandSet.h"
#include "kvnDbXSpline.h"

void _xspline_func(OdEdCommandContext* pCmdCtx)
{
  kvnOdDbSplineStaticEx::createSplineInteractive(pCmdCtx, false, true, kvnOdDbSplineStaticEx::Spline,
                                                 kvnDbXSplinePtr());
}
