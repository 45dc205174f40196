#ifndef KVN_PLOT_TEST_DRAWING_H
#define KVN_PLOT_TEST_DRAWING_H

// The drawing the plot tests plot: a 100 x 50 bed and an "L" path near its
// lower left corner (corner at 10, 10, foot to 30, 10), so a turn shows.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"

inline void kvnAddPlotTestDrawing(OdDbDatabase* pDb)
{
  const double lines[][4] = {{0, 0, 100, 0}, {100, 0, 100, 50}, {100, 50, 0, 50},
                             {0, 50, 0, 0},  {10, 10, 10, 40}, {10, 10, 30, 10}};
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (const auto& l : lines)
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(l[0], l[1], 0));
    p->setEndPoint(OdGePoint3d(l[2], l[3], 0));
    pSpace->appendOdDbEntity(p);
  }
}

#endif
