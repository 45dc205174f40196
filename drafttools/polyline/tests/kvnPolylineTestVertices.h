#ifndef KVN_POLYLINE_TEST_VERTICES_H
#define KVN_POLYLINE_TEST_VERTICES_H

// Polylines of model space made from a list of vertices with their bulges
// and widths.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"

#include <optional>
#include <vector>

struct kvnPolyVertex
{
  double x, y, bulge = 0.0, startWidth = 0.0, endWidth = 0.0;
};

// The normal is set only when one is given.
inline OdDbObjectId kvnAppendPolyline(OdDbDatabase* db, const std::vector<kvnPolyVertex>& vertices, bool closed,
                                      const std::optional<OdGeVector3d>& normal = std::nullopt)
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->setDatabaseDefaults(db);
  if (normal)
    p->setNormal(*normal);
  for (unsigned i = 0; i < vertices.size(); ++i)
    p->addVertexAt(i, OdGePoint2d(vertices[i].x, vertices[i].y), vertices[i].bulge, vertices[i].startWidth,
                   vertices[i].endWidth);
  p->setClosed(closed);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return ms->appendOdDbEntity(p);
}

inline OdDbPolylinePtr kvnOpenPolyline(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
{
  return OdDbPolyline::cast(id.safeOpenObject(mode));
}

// The polyline's vertices with their bulges and widths.
inline std::vector<kvnPolyVertex> kvnPolylineVertices(const OdDbObjectId& id)
{
  OdDbPolylinePtr p = kvnOpenPolyline(id);
  std::vector<kvnPolyVertex> out;
  for (unsigned i = 0; i < p->numVerts(); ++i)
  {
    OdGePoint2d q;
    p->getPointAt(i, q);
    kvnPolyVertex v{q.x, q.y, p->getBulgeAt(i)};
    p->getWidthsAt(i, v.startWidth, v.endWidth);
    out.push_back(v);
  }
  return out;
}

#endif
