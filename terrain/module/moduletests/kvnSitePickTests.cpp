// Picks on a site as a user makes them: a point typed at a selection prompt
// picks what the view shows there.
#include "kvnSiteBimTestFixture.h"

#include "IkvnViewSystem.h"
#include "kvnConsoleService.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdRxClass.h"

#include <set>
#include <string>

namespace {

class SitePickTest : public kvnSiteBimTest
{
protected:
  // The classes of the live entities of the model space.
  static std::set<std::string> kindsIn(OdDbDatabase* pDb)
  {
    std::set<std::string> kinds;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        kinds.insert(it->objectId().safeOpenObject()->isA()->name().toQString().toStdString());
    return kinds;
  }
};

} // namespace

// A click on the building, seen from above, takes the building, not the
// terrain border round it.
TEST_F(SitePickTest, APickOnTheBuildingTakesTheBuildingNotTheBorderRoundIt)
{
  newDrawing();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
  console()->runScript({"border_create", "0,0", "120,0", "120,80", "0,80", "0,0", "Building", "20,55", "40,55",
                        "40,70", "20,70", "20,55", "zoom", ""});
  ASSERT_EQ(kindsIn(pDb), (std::set<std::string>{"kvnDbBorder", "kvnDbBuilding"})) << transcript().toStdString();
  console()->runScript({"erase", "30,62", ""});
  EXPECT_EQ(kindsIn(pDb), (std::set<std::string>{"kvnDbBorder"})) << transcript().toStdString();
}
