#ifndef KVN_SHAPE_BOUNDARY_CURVES_H
#define KVN_SHAPE_BOUNDARY_CURVES_H

// Drawing curves of the boundaries of Open CASCADE shapes. The curves are in
// no drawing; given one, they take its current defaults.
#include "OdDbDatabase.h"
#include "OdDbEntity.h"

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

// A face's outer wire as one curve; any other shape one curve per distinct edge. True.
bool appendShapeBoundaryCurves(const TopoDS_Shape& shape, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves);
// One curve of the shape's edges; false when none could be made.
bool appendEdgeCurve(const TopoDS_Shape& edge, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves);
// One curve of the whole wire; false when none could be made.
bool appendWireCurve(const TopoDS_Wire& wire, OdDbDatabase* database, OdArray<OdDbEntityPtr>& curves);

#endif
