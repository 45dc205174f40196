#ifndef KVN_DB_CUTTING_SHAPE_H
#define KVN_DB_CUTTING_SHAPE_H

// A closed spline drawn inside the block of an object placed on a building:
// it opens the building's walls where the object stands and gives the object
// its extra depth. Its parent kvnDbXSpline is reached through
// kvnTerrainXSplineParent (kvnTerrainParents.h).
//
// Record, after the spline's fields: Int32 version (2), Double Deepness,
// Double CutSize, Bool Active, the unit transform's block (from version 2).
// Records written before the shape had fields of its own end after the
// spline's and read as a new shape in the drawing's unit. The frozen layout
// (drawings without the format stamp) has the version word before the
// spline's fields and no unit block; its lengths are in the drawing's unit.
// A version above 2 reads as 2, one below as 1; the frozen layout's version
// word is not looked at. A record that ends early is refused and the shape
// keeps what it held.
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteScaffold.h"
#include "kvnTerrainParents.h"

class kvnDbCuttingShape : public kvnTerrainXSplineParent, public kvnSiteUnitsOf<kvnDbCuttingShape>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCuttingShape);

  enum
  {
    kVersion = 2
  };

  kvnDbCuttingShape() = default;

  // Deepness: the extra depth of an object placed on a building; CutSize:
  // how far the opening reaches through the wall (0: the wall thickness
  // decides); Active: whether the shape cuts at all. Lengths in the drawing's unit.
  void getParams(double& deepness, double& cutSize, bool& active) const
  {
    assertReadEnabled();
    deepness = m_deepness;
    cutSize = m_cutSize;
    active = m_active;
  }
  void setParams(double deepness, double cutSize, bool active)
  {
    assertWriteEnabled();
    m_deepness = deepness;
    m_cutSize = cutSize;
    m_active = active;
  }
  // resetUnits (kvnSiteUnitsOf): the unit the two lengths are in becomes the drawing's.

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // The layout of drawings without the format stamp.
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  // The three values and, when withUnits, the unit block; taken over only when all read.
  OdResult readValues(OdDbDwgFiler* filer, bool withUnits);

  double m_deepness = 0.0;
  double m_cutSize = 1.0;
  bool m_active = true;
  kvnFieldEntityUnitTransform m_units;

  friend struct kvnSiteAccess;
  kvnFieldEntityUnitTransform& siteUnits() { return m_units; }
  const kvnFieldEntityUnitTransform& siteUnits() const { return m_units; }
};
typedef OdSmartPtr<kvnDbCuttingShape> kvnDbCuttingShapePtr;

#endif
