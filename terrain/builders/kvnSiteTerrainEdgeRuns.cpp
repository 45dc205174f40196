#include "kvnSiteTerrainEdgeRuns.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDbFiler.h"

#include <cmath>

bool kvnSiteTerrainEdgeRuns::sameRuns(const kvnSiteTerrainEdgeRuns& o) const
{
  return StartParam == o.StartParam && EndParam == o.EndParam && toLinearIn == o.toLinearIn &&
         toLinearOut == o.toLinearOut && toTransactionIn == o.toTransactionIn &&
         toTransactionOut == o.toTransactionOut && toOffsetZ == o.toOffsetZ && toOffsetP == o.toOffsetP;
}

bool kvnSiteTerrainEdgeRuns::isFinite() const
{
  for (double v : {StartParam, EndParam, toLinearIn, toLinearOut, toTransactionIn, toTransactionOut, toOffsetZ, toOffsetP})
    if (!std::isfinite(v))
      return false;
  return true;
}

void kvnSiteTerrainEdgeRuns::dwgOutRuns(OdDbDwgFiler* filer) const
{
  for (double v : {StartParam, EndParam, toLinearIn, toLinearOut, toTransactionIn, toTransactionOut, toOffsetZ, toOffsetP})
    filer->wrDouble(v);
}

void kvnSiteTerrainEdgeRuns::dwgInRuns(OdDbDwgFiler* filer)
{
  for (double* v : {&StartParam, &EndParam, &toLinearIn, &toLinearOut, &toTransactionIn, &toTransactionOut, &toOffsetZ,
                    &toOffsetP})
    *v = filer->rdDouble();
}

void kvnSiteTerrainEdgeRuns::convertRunLengths(const kvnFieldEntityUnitTransform& units)
{
  for (double* v : {&toLinearIn, &toLinearOut, &toTransactionIn, &toTransactionOut, &toOffsetZ, &toOffsetP})
    *v = units.convertDistance(*v);
}
