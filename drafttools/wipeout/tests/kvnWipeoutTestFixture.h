/*
 * Gives each wipeout test a new drawing and an empty set of wipeout options. SetUp loads the
 * modules before qnew opens the drawing, then removes the stored options; TearDown removes them
 * again, so a value written by setOption does not leak into the next test. The helpers ask db() at
 * each call, and what polyline, square and newWipeout return is not in the drawing until append
 * puts it into model space.
 */
#ifndef KVN_WIPEOUT_TEST_FIXTURE_H
#define KVN_WIPEOUT_TEST_FIXTURE_H

// A new drawing at the console with the draft tools and the platform's
// wipeout module loaded, and the curves the wipeout tests start from.
#include "kvnDbWipeout.h"

#include "kvnConsoleService.h"
#include "kvnDbVersion.h"
#include "kvnEditOptions.h"
#include "../../module/tests/kvnDraftPropsTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"

#include <QSettings>

#include <vector>

class WipeoutTest : public kvnDraftPropsTest
{
protected:
  void SetUp() override
  {
    startWithProps(OD_T("kvnWipeoutTests"));
    ASSERT_FALSE(loadModule(OD_T("WipeOut")).isNull());
    // A fatal assertion inside a helper leaves only that helper, so this wrapper is what stops
    // SetUp as well.
    ASSERT_NO_FATAL_FAILURE(loadDraftModules(false));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    stampKvnDbVersion(db());
    kvnFindService<IkvnAppSettings>()->settings().remove(kvn::drafttools::wipeoutKeyRoot().toQString());
  }
  void TearDown() override
  {
    kvnFindService<IkvnAppSettings>()->settings().remove(kvn::drafttools::wipeoutKeyRoot().toQString());
    stopWithProps();
  }

  OdDbPolylinePtr polyline(std::initializer_list<OdGePoint2d> pts, bool closed)
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->setDatabaseDefaults(db());
    unsigned i = 0;
    for (const OdGePoint2d& pt : pts)
      p->addVertexAt(i++, pt);
    p->setClosed(closed);
    return p;
  }
  // A closed rectangle 4 wide and 3 high, counter-clockwise from (x, 0); square(10) runs from
  // (10,0) to (14,3).
  OdDbPolylinePtr square(double x = 0) { return polyline({{x, 0}, {x + 4, 0}, {x + 4, 3}, {x, 3}}, true); }
  kvnDbWipeoutPtr newWipeout()
  {
    kvnDbWipeoutPtr w = kvnDbWipeout::createObject();
    w->setDatabaseDefaults(db());
    return w;
  }
  OdDbObjectId append(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  // Reads the boundary from a platform wipeout cloned from w, for comparison with w's own. The
  // result is empty when there is no clone.
  static OdGePoint3dArray platformBoundary(const kvnDbWipeout* w)
  {
    OdGePoint3dArray pts;
    OdDbWipeoutPtr copy = w->getClonedDbWipeout();
    if (!copy.isNull())
      copy->boundary(pts);
    return pts;
  }

  static void setOption(const char* name, const QVariant& value)
  {
    kvnFindService<IkvnAppSettings>()->settings().setValue(kvn::drafttools::wipeoutKeyRoot().toQString() + QLatin1Char('/') +
                                 QLatin1String(name), value);
  }
  // The wipeouts of model space, in block order.
  std::vector<kvnDbWipeoutPtr> wipeouts() const
  {
    std::vector<kvnDbWipeoutPtr> out;
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
      if (!id.isErased())
        if (kvnDbWipeoutPtr w = kvnDbWipeout::cast(id.openObject()))
          out.push_back(w);
    return out;
  }
};

#endif
