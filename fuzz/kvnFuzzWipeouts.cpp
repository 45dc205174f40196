// Wipeout entities for the drawing target: their class with the platform's
// wipeout module, and a closed, an open and a boundary-less one.
#include "kvnFuzzSupport.h"

#include "kvnDbWipeout.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbPolyline.h"
#include "OdRxDynamicLinker.h"

void kvnFuzzRegisterWipeouts()
{
  if (kvnDbWipeout::desc())
    return;
  // The module stays loaded for the run: the class of the nested wipeout is its.
  odrxDynamicLinker()->loadModule(OD_T("WipeOut"), false).detach();
  if (!kvnDbPolyShapeBase::desc())
    kvnDbPolyShapeBase::rxInit();
  if (!kvnDbPolyShape::desc())
    kvnDbPolyShape::rxInit();
  kvnDbWipeout::rxInit();
}

void kvnFuzzAddWipeouts(OdDbDatabase* pDb)
{
  kvnFuzzRegisterWipeouts();
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const auto polyline = [&](std::initializer_list<OdGePoint2d> pts, bool closed) {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->setDatabaseDefaults(pDb);
    unsigned i = 0;
    for (const OdGePoint2d& pt : pts)
      p->addVertexAt(i++, pt);
    p->setClosed(closed);
    return p;
  };
  const OdDbPolylinePtr inputs[] = {polyline({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, true),
                                    polyline({{10, 0}, {14, 0}, {14, 3}}, false),
                                    polyline({{20, 0}, {20 + 1e-12, 0}}, false)};
  for (const OdDbPolylinePtr& input : inputs)
  {
    kvnDbWipeoutPtr wipeout = kvnDbWipeout::createObject();
    wipeout->setDatabaseDefaults(pDb);
    wipeout->setInputShape(input, 0.1);
    pSpace->appendOdDbEntity(wipeout);
  }
}
