// The terrain stretch shared by the edge records: each of its eight values
// counts in the comparison and the finiteness check, and they file in order.
#include "kvnSiteTerrainEdgeRuns.h"

#include "OdDbTaggedFiler.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Field = double kvnSiteTerrainEdgeRuns::*;

// In filed order.
const Field kFields[] = {
  &kvnSiteTerrainEdgeRuns::StartParam,      &kvnSiteTerrainEdgeRuns::EndParam,
  &kvnSiteTerrainEdgeRuns::toLinearIn,      &kvnSiteTerrainEdgeRuns::toLinearOut,
  &kvnSiteTerrainEdgeRuns::toTransactionIn, &kvnSiteTerrainEdgeRuns::toTransactionOut,
  &kvnSiteTerrainEdgeRuns::toOffsetZ,       &kvnSiteTerrainEdgeRuns::toOffsetP,
};

kvnSiteTerrainEdgeRuns numbered()
{
  kvnSiteTerrainEdgeRuns runs;
  double v = 1.0;
  for (Field f : kFields)
    runs.*f = v++;
  return runs;
}

TEST(SiteTerrainEdgeRunsTest, EveryValueCountsInComparisonAndFiniteness)
{
  const kvnSiteTerrainEdgeRuns base = numbered();
  EXPECT_TRUE(base.sameRuns(base));
  EXPECT_TRUE(base.isFinite());
  for (Field f : kFields)
  {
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
  for (Field f : kFields)
    EXPECT_EQ(filer->rdDouble(), runs.*f);
  EXPECT_TRUE(filer->atEnd());

  filer->rewind();
  kvnSiteTerrainEdgeRuns read;
  read.dwgInRuns(filer.get());
  EXPECT_TRUE(read.sameRuns(runs));
  EXPECT_TRUE(filer->atEnd());
}

} // namespace
