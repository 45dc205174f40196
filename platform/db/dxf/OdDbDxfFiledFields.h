#ifndef OD_DB_DXF_FILED_FIELDS_H
#define OD_DB_DXF_FILED_FIELDS_H

// The fields an object files for the drawing format (dwgOutFields), as DXF
// items: how DXF carries the data of classes other programs do not know, so
// that this program restores them. Each field kind has its group code (the
// object ids among them, which readers translate like every other id); a
// read that meets another code than the kind it asks for fails.
//
//   bool 290, int8 280, uint8 72, int16 70, uint16 92, int32 90, uint32 163,
//   int64 160, uint64 161, double 40, angle 41, thickness 39, string 1,
//   bytes (their count under 90, then 310 items of up to 127), address 162, point2d 12, point3d 10,
//   vector2d 13, vector3d 11, scale3d 14, extrusion 210, handle 320,
//   soft owner 350, hard owner 360, soft pointer 330, hard pointer 340.
#include "OdDbDxfFiler.h"
#include "OdDbObject.h"

namespace OdDbDxfFiledFields
{
// The subclass marker that starts them: the class name.
void write(const OdDbObject* pObj, OdDbDxfFiler* pOut);
// Reads the items from pFirst (the marker's next item) up to the end of the
// chain or the extended data into the object, through its dwgInFields.
OdResult read(OdDbObject* pObj, const OdResBuf* pFirst, OdDbDatabase* pDb, OdString& error);
} // namespace OdDbDxfFiledFields

#endif
