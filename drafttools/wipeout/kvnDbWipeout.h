#ifndef KVN_DB_WIPEOUT_H
#define KVN_DB_WIPEOUT_H

// An area shape that masks the drawing behind its contour: it owns a
// platform wipeout (never appended to the drawing) whose boundary follows
// the shape's contour, approximated with a deflection, and draws only that.
// The platform's "WipeOut" module must be loaded to build or read one.
#include "OdDbWipeout.h"
#include "OdGeTol.h"
#include "kvnDbPolyShape.h"

class kvnDbWipeout : public kvnDbPolyShape
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbWipeout);
  kvnDbWipeout();
  ~kvnDbWipeout() override;

  static constexpr OdUInt64 kVersion = 202212051603ull;
  static OdUInt64 getVersion() { return kVersion; }

  // Makes the entity a wipeout of the curve (an area shape hands over its
  // sources, operation and result curves). True also when no boundary could
  // be built (see hasInputShape); false, with nothing changed, for a null
  // curve or an area shape that is not open for write.
  bool setInputShape(const OdDbCurve* curve, double deflection, const OdGeTol& tol = OdGeTol(1e-10, 1e-10));
  // Rebuilds the boundary from the entity's own contour; always true.
  bool updateWipeoutBoundary();
  // True when the entity holds a platform wipeout.
  bool hasInputShape() const;
  // An independent copy of the platform wipeout, or null.
  OdDbWipeoutPtr getClonedDbWipeout() const;

  // The polygon last given to the platform wipeout, the deflection and the tolerance.
  const OdGePoint3dArray& boundary() const;
  double deflection() const;
  OdGeTol tolerance() const;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subClose() override;
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  bool setWipeoutBoundary(const OdDbCurve* curve, double deflection, const OdGeTol& tol);

  OdDbWipeoutPtr m_wipeout;
  OdGePoint3dArray m_boundary;
  double m_deflection = 0.0;
  OdGeTol m_tol = OdGeTol(1e-10, 1e-10);
};
typedef OdSmartPtr<kvnDbWipeout> kvnDbWipeoutPtr;

#endif
