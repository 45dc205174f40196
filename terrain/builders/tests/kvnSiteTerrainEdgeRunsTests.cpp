// The terrain stretch shared by the edge records: each of its eight values
// counts in the comparison and the finiteness check, and they file in order.
#include "kvnSiteTerrainEdgeRuns.h"

#include "OdDbTaggedFiler.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Field = double kvnSiteTerrainEdgeRuns::*;
using Runs = kvnSiteTerrainEdgeRuns;

// Gives each field its own value, 1.0, 2.0 and so on in the order of kRunFields, so two fields
// swapped in filing cannot pass for each other.
Runs numbered()
{
  Runs runs;
  double v = 1.0;
  for (Field f : Runs::kRunFields)
    runs.*f = v++;
  return runs;
}

TEST(SiteTerrainEdgeRunsTest, EveryValueCountsInComparisonAndFiniteness)
{
  const kvnSiteTerrainEdgeRuns base = numbered();
  EXPECT_TRUE(base.sameRuns(base));
  EXPECT_TRUE(base.isFinite());
  for (Field f : Runs::kRunFields)
  {
    // One field is changed at a time from a fresh copy, so a field left out of sameRuns or
    // isFinite fails on its own turn. The comparison is tried from both sides.
    kvnSiteTerrainEdgeRuns changed = base;
    changed.*f += 0.5;
    EXPECT_FALSE(base.sameRuns(changed));
    EXPECT_FALSE(changed.sameRuns(base));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
    {
      kvnSiteTerrainEdgeRuns broken = base;
      broken.*f = bad;
      EXPECT_FALSE(broken.isFinite());
    }
  }
}

TEST(SiteTerrainEdgeRunsTest, DefaultsAndFilingInOrder)
{
  // The four arguments are the two parameters and then the two offsets; the linear and transaction
  // lengths start at zero.
  const kvnSiteTerrainEdgeRuns given(0.1, 0.5, 1.0, 1.5);
  EXPECT_EQ(given.StartParam, 0.1);
  EXPECT_EQ(given.EndParam, 0.5);
  EXPECT_EQ(given.toOffsetZ, 1.0);
  EXPECT_EQ(given.toOffsetP, 1.5);
  for (Field f : {&kvnSiteTerrainEdgeRuns::toLinearIn, &kvnSiteTerrainEdgeRuns::toLinearOut,
                  &kvnSiteTerrainEdgeRuns::toTransactionIn, &kvnSiteTerrainEdgeRuns::toTransactionOut})
    EXPECT_EQ(given.*f, 0.0);

  const kvnSiteTerrainEdgeRuns runs = numbered();
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  runs.dwgOutRuns(filer.get());
  filer->rewind();
  // The filing order is spelled out by name instead of taken from kRunFields, so a reordering of
  // that list cannot go unnoticed here if the filing follows it.
  for (double filed : {runs.StartParam, runs.EndParam, runs.toLinearIn, runs.toLinearOut, runs.toTransactionIn,
                       runs.toTransactionOut, runs.toOffsetZ, runs.toOffsetP})
    EXPECT_EQ(filer->rdDouble(), filed);
  // Nothing is filed beyond these values.
  EXPECT_TRUE(filer->atEnd());

  // Back to the start, so that dwgInRuns reads the same values and must consume them all.
  filer->rewind();
  kvnSiteTerrainEdgeRuns read;
  read.dwgInRuns(filer.get());
  EXPECT_TRUE(read.sameRuns(runs));
  EXPECT_TRUE(filer->atEnd());
}

} // namespace
