// Snap point and snap mode texts.
#include "kvnSnapTexts.h"

#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

using namespace kvn::utils::tracker;

TEST(SnapTexts, PointsInTheDrawingsLinearFormat)
{
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr pDb = runtime.services().createDatabase(true, OdDb::kMetric);
  pDb->setLUPREC(2);
  EXPECT_EQ(snapPointText(OdGePoint3d(1, 2.345, -3), pDb).toUtf8(), "(1, 2.35, -3)");
  EXPECT_TRUE(snapPointText(OdGePoint3d(1, 2, 3), nullptr).isEmpty());
}

TEST(SnapTexts, ModeNamesAndIdentifiers)
{
  EXPECT_EQ(osnapModeDisplayName(1).toUtf8(), "Endpoint");
  EXPECT_EQ(osnapModeIdentifier(1).toUtf8(), "OdDb::kOsModeEnd");
  EXPECT_EQ(osnapModeDisplayName(11).toUtf8(), "Apparent intersection");
  EXPECT_EQ(osnapModeIdentifier(13).toUtf8(), "OdDb::kOsModeStart");
  for (int mode : {0, 14, -1, 100})
  {
    EXPECT_TRUE(osnapModeDisplayName(mode).isEmpty()) << mode;
    EXPECT_TRUE(osnapModeIdentifier(mode).isEmpty()) << mode;
  }
}
