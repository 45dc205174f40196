#ifndef KVN_SHAPE_BOUNDARY_CURVES_H
#define KVN_SHAPE_BOUNDARY_CURVES_H

// Drawing curves of the boundaries of Open CASCADE shapes, of face items'
// wires and of the faces that curve booleans give. The curves are in no
// drawing; given one, they take its current defaults.
#include "kvnOCTools.h"
#include "kvnOcFaceItem.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdString.h"

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

// A face's outer wire as one curve; any other shape one curve per distinct edge. True.
bool appendShapeBoundaryCurves(const TopoDS_Shape& shape, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves);
// One curve of the shape's edges; false when none could be made.
bool appendEdgeCurve(const TopoDS_Shape& edge, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves);
// One curve of the whole wire; false when none could be made.
bool appendWireCurve(const TopoDS_Wire& wire, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves);
// The curve of the item's wire at index; null past the wires or when none could be made.
OdDbEntityPtr faceItemWireCurve(const kvnOcFaceItem& item, size_t index, OdDbDatabase* database);

// type 0 common, 1 union, 2 first minus second. The outer wires of the
// result faces are appended as drawing curves; false with a message when
// nothing came of it. The callers' curves are not changed.
bool curveEntitiesBoolean(OdSmartPtr<OdDbEntity> a, OdSmartPtr<OdDbEntity> b, int type, OdDbDatabase* database,
  OdArray<OdDbEntityPtr>& result, OdString& message);
bool geomCurvesBoolean(opencascade::handle<Geom_Curve> a, opencascade::handle<Geom_Curve> b, int type,
  OdDbDatabase* database, OdArray<OdDbEntityPtr>& result, OdString& message);
bool faceBooleanToEntities(TopoDS_Face a, TopoDS_Face b, kvnOCTools::OcBoolOpType type, OdDbDatabase* database,
  OdArray<OdDbEntityPtr>& result);

#endif
