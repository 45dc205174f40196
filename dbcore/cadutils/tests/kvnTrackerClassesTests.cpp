// The tracker classes' registration in its order, and what the filtered
// selection tracker lets in and out.
#include "kvnDimBreakTrackers.h"

#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"
#include "OdEdInitialize.h"

#include "OdDbArc.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"

#include <gtest/gtest.h>

using namespace kvn::utils::tracker;

namespace {

const char* const kOrder[] = {
    "kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase",  "kvn::utils::tracker::DimBreakTrackerDrawableBase",
    "kvn::utils::tracker::DimBreakSSetTrackerBase",             "kvn::utils::tracker::AlignedDimBreakTrackerDrawableBase",
    "kvn::utils::tracker::RotatedDimBreakTrackerDrawableBase", "kvn::utils::tracker::DimBreakTrackerBase"};

bool registered(const char* name)
{
  return !odrxClassDictionary()->getAt(OdString(name)).isNull();
}

// The editor's classes are the trackers' parents.
struct EditorScope
{
  EditorScope() { odedInitialize(); }
  ~EditorScope() { odedUninitialize(); }
};

TEST(TrackerClasses, RegisteredInOrderStoppingAtTheFirstDuplicateAndTheFirstMissing)
{
  OdDbRuntimeScope runtime;
  EditorScope editor;
  for (int duplicate = 0; duplicate < 6; ++duplicate)
  {
    // One class of the six is there already: the ones before it stay registered.
    OdRxClass* pre = newOdRxClass(OdString(kOrder[duplicate]), OdRxObject::desc());
    try
    {
      registerTrackerClasses();
      ADD_FAILURE() << "no error at " << kOrder[duplicate];
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eExtendedError) << kOrder[duplicate];
    }
    deleteOdRxClass(pre);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(registered(kOrder[i]), i < duplicate) << kOrder[duplicate] << " / " << kOrder[i];
    // Taking them back stops with 255 at the first class that is missing.
    {
      try
      {
        unregisterTrackerClasses();
        ADD_FAILURE() << "no error";
      }
      catch (const OdError& e)
      {
        EXPECT_EQ(e.code(), eNotInitializedYet);
      }
    }
    // What the failed removal left: those registered are removed by hand.
    if (kvnFilteredSelectionSetTrackerBase::desc())
      kvnFilteredSelectionSetTrackerBase::rxUninit();
    if (DimBreakTrackerDrawableBase::desc())
      DimBreakTrackerDrawableBase::rxUninit();
    if (DimBreakSSetTrackerBase::desc())
      DimBreakSSetTrackerBase::rxUninit();
    if (AlignedDimBreakTrackerDrawableBase::desc())
      AlignedDimBreakTrackerDrawableBase::rxUninit();
    if (RotatedDimBreakTrackerDrawableBase::desc())
      RotatedDimBreakTrackerDrawableBase::rxUninit();
    for (int i = 0; i < 6; ++i)
      EXPECT_FALSE(registered(kOrder[i]));
  }
  registerTrackerClasses();
  for (const char* name : kOrder)
    EXPECT_TRUE(registered(name)) << name;
  EXPECT_TRUE(AlignedDimBreakTrackerDrawableBase::desc()->isDerivedFrom(DimBreakTrackerDrawableBase::desc()));
  EXPECT_TRUE(DimBreakSSetTrackerBase::desc()->isDerivedFrom(OdSSetTracker::desc()));
  unregisterTrackerClasses();
  for (const char* name : kOrder)
    EXPECT_FALSE(registered(name)) << name;
}

// A console whose working selection is a set the test holds.
class SelectionConsole : public kvnFakeConsole
{
public:
  OdDbSelectionSetPtr working;
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return working; }
};

TEST(TrackerClasses, TheFilteredSelectionTrackerAdmitsItsClassesAndRemovesOnlyWorkingMembers)
{
  OdDbRuntimeScope runtime;
  EditorScope editor;
  registerTrackerClasses();
  OdDbDatabasePtr pDb = runtime.services().createDatabase(true, OdDb::kMetric);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const auto add = [&space](OdDbEntityPtr e) { return space->appendOdDbEntity(e); };
  const OdDbObjectId line = add(OdDbLine::createObject());
  const OdDbObjectId arc = add(OdDbArc::createObject());
  const OdDbObjectId circle = add(OdDbCircle::createObject());
  const OdDbObjectId erased = add(OdDbLine::createObject());
  space.release();
  erased.safeOpenObject(OdDb::kForWrite)->erase(true);

  SelectionConsole console;
  console.working = OdDbSelectionSet::createObject(pDb);
  console.working->append(line);
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  {
    // Lines, and arcs as curves' kin: the arc class derives from the circle's here.
    OdSmartPtr<kvnFilteredSelectionSetTrackerBase> tracker =
        kvnFilteredSelectionSetTrackerBase::create({OdDbLine::desc(), OdDbCircle::desc()});
    struct Case
    {
      const char* what;
      OdDbObjectId id;
      bool append;
      bool remove;
    };
    const bool arcIsCircle = OdDbArc::desc()->isDerivedFrom(OdDbCircle::desc());
    const std::vector<Case> cases = {
        {"a line in the working selection", line, true, true},
        {"a circle, outside the working selection", circle, true, false},
        {"an arc", arc, arcIsCircle, false},
        {"an erased line", erased, false, false},
        {"no id", OdDbObjectId(), false, false},
        {"the layer table", pDb->getLayerTableId(), false, false},
    };
    for (const Case& c : cases)
    {
      EXPECT_EQ(tracker->append(c.id, nullptr), c.append) << c.what;
      EXPECT_EQ(tracker->remove(c.id, nullptr), c.remove) << c.what;
    }
    OdSmartPtr<kvnFilteredSelectionSetTrackerBase> curves = kvnFilteredSelectionSetTrackerBase::create({OdDbCurve::desc()});
    EXPECT_TRUE(curves->append(arc, nullptr)) << "a derived class";
    EXPECT_TRUE(curves->isKindOf(OdSSetTracker::desc()));
  }
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  pDb.release();
  unregisterTrackerClasses();
}

} // namespace
