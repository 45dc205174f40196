#ifndef KVN_ENGINE_FRAME_H
#define KVN_ENGINE_FRAME_H

// The viewer's frame: x mirrored (x becomes -x) and centimetres. Mesh points
// go through engineConversion (times 100, then the mirror), normals through
// engineMirror; instance transforms through toEngineTransform, and every
// transform crosses the link as toViewerMatrix's 16 floats, row after row.
#include "OdDb.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <array>

class OdDbDatabase;

const OdGeMatrix3d& engineConversion();
const OdGeMatrix3d& engineMirror();

inline OdGePoint3d toEnginePoint(const OdGePoint3d& p) { return OdGePoint3d(-100.0 * p.x, 100.0 * p.y, 100.0 * p.z); }
inline OdGeVector3d toEngineVector(const OdGeVector3d& v) { return OdGeVector3d(-v.x, v.y, v.z); }

// A drawing transform in the viewer's frame: the linear part seen through the
// mirror (rotation in the mirrored frame, the object's own positive scale; a
// mirroring transform stays one), the translation through engineConversion.
OdGeMatrix3d toEngineTransform(const OdGeMatrix3d& matrix);
// The 16 floats of a transform, row after row; magnitudes up to 1e-10 become 0.
std::array<float, 16> toViewerMatrix(const OdGeMatrix3d& matrix);

// Metres per drawing unit of the drawing's insertion units (1 without an
// application or for metres and undefined units).
double metresPerDrawingUnit(OdDbDatabase* pDb);
// The root instance's transform: a uniform scaling to metres.
OdGeMatrix3d rootTransform(OdDbDatabase* pDb);

#endif
