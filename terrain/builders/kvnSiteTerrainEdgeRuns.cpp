/*
 * Compares, checks and files the eight edge values by walking one table of member pointers, so
 * these operations cover the same values in the same order.
 */
#include "kvnSiteTerrainEdgeRuns.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDbFiler.h"

#include <cmath>

// Values are filed as bare doubles with no tag or count, so reordering, adding or dropping an
// entry misreads drawings already saved.
double kvnSiteTerrainEdgeRuns::* const kvnSiteTerrainEdgeRuns::kRunFields[8] = {
  &kvnSiteTerrainEdgeRuns::StartParam,      &kvnSiteTerrainEdgeRuns::EndParam,
  &kvnSiteTerrainEdgeRuns::toLinearIn,      &kvnSiteTerrainEdgeRuns::toLinearOut,
  &kvnSiteTerrainEdgeRuns::toTransactionIn, &kvnSiteTerrainEdgeRuns::toTransactionOut,
  &kvnSiteTerrainEdgeRuns::toOffsetZ,       &kvnSiteTerrainEdgeRuns::toOffsetP,
};

bool kvnSiteTerrainEdgeRuns::sameRuns(const kvnSiteTerrainEdgeRuns& o) const
{
  // Exact comparison without tolerance; a NaN makes a record differ even from itself.
  for (double kvnSiteTerrainEdgeRuns::*f : kRunFields)
    if (!(this->*f == o.*f))
      return false;
  return true;
}

bool kvnSiteTerrainEdgeRuns::isFinite() const
{
  for (double kvnSiteTerrainEdgeRuns::*f : kRunFields)
    if (!std::isfinite(this->*f))
      return false;
  return true;
}

void kvnSiteTerrainEdgeRuns::dwgOutRuns(OdDbDwgFiler* filer) const
{
  for (double kvnSiteTerrainEdgeRuns::*f : kRunFields)
    filer->wrDouble(this->*f);
}

void kvnSiteTerrainEdgeRuns::dwgInRuns(OdDbDwgFiler* filer)
{
  // Values are stored unchecked; isFinite() can test them afterwards.
  for (double kvnSiteTerrainEdgeRuns::*f : kRunFields)
    this->*f = filer->rdDouble();
}

void kvnSiteTerrainEdgeRuns::convertRunLengths(const kvnFieldEntityUnitTransform& units)
{
  // StartParam and EndParam are curve parameters and stay unchanged, so this list replaces
  // kRunFields.
  for (double* v : {&toLinearIn, &toLinearOut, &toTransactionIn, &toTransactionOut, &toOffsetZ, &toOffsetP})
    *v = units.convertDistance(*v);
}
