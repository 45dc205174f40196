#ifndef OD_DB_XML_PROP_MODIFY3D_H
#define OD_DB_XML_PROP_MODIFY3D_H
// The "Modify 3D" page of placed objects: a pivot among fifteen points of
// the object's box, the box's sizes (typed to scale the object along one
// axis or uniformly) and rotations about the world axes through the pivot.
// The pivot and the uniform switch are one setting for every object.
#include "OdPropBase.h"

#include "OdGeExtents3d.h"

class OdDbXmlPropModify3D : public OdPropBase
{
public:
  static OdPropBasePtr createObject();

  ODPROP_SOURCE_CHOICE_OVERRIDES;

  // The pivot's name (translated) and its point on a box; empty and the
  // origin for a type outside 0 to 14.
  static OdString pivotName(int type);
  static OdGePoint3d pivotPoint(int type, const OdGeExtents3d& box);
  static int pivotType() { return s_pivotType; }
  static bool uniformScaling() { return s_uniformScaling; }

private:
  static int s_pivotType;
  static bool s_uniformScaling;
};

#endif
