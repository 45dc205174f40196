#ifndef KVN_DB_SWEEP_H
#define KVN_DB_SWEEP_H

// A closed section drawn in plan, stood up and swept along a path: the
// entity is the path, a kvnDbXSpline; the section is a second spline it holds
// and files inside its own record (not an object of the drawing). One number,
// Elevation: the height of the solid's reference point and of a default path.
// The local frame's origin is the centre of the section's box at Elevation.
// Moving the path's first point moves the section with it; other path edits
// rebuild at close, section edits through the sweep at once.
//
// Record: as the profile solids', with Bool has section and the section's
// spline fields after the meshes; an erased section is not written.
#include "kvnProfileSolid.h"
#include "kvnSolidKind.h"

#include <set>

class kvnDbSweep : public kvnSolidKind<kvnDbSweep, kvnProfileSolid>, public kvnSolidValues<kvnDbSweep, double>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbSweep);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Sweep");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // Takes the section when it bounds a planar face (else it says so once and
  // keeps the section it had); defaultPath replaces the path by one starting
  // one and a half section widths beyond the section's right edge and running
  // 5 units along +Y at Elevation. False when the section was refused.
  bool setSplineSection(const kvnDbXSplinePtr& section, bool defaultPath, bool build);
  kvnDbXSplinePtr getSectionSpline() const;

  // getParams(elevation) and setParams(elevation, build) from kvnSolidValues, in filing order.

  // The path's changes rebuild at close; a moved first point carries the section along.
  void updateModifiedEntity() override;
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  // A vertex menu edit of the path or the section rebuilds through "InvalidateEntity".
  void VertexPopupMenuCommand(VPopupMenuCommands command) override;

  // The grips of the path, then those of the section; a section grip moved
  // through the sweep rebuilds it at once.
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                               int bitFlags) override;
  // The points form: the path's points, then the section's; an index past
  // the path's moves the section's point and rebuilds at once.
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;

protected:
  bool buildShape(kvnOCTextureManager&) const override { return false; }
  bool buildPlacedShape(kvnOCTextureManager& textures, OdGeMatrix3d& placement) const override;
  bool drawsProfileWhenBuilt() const override { return false; }
  void drawCurvesAtFirstGrip(OdGiViewportDraw* draw) const override;
  double creaseAngle() const override { return 80.0; }
  // A section and a finite elevation.
  bool sized() const override;
  void writeAfterMeshes(OdDbDwgFiler* pFiler) const override;
  void readAfterMeshes(OdDbDwgFiler* pFiler) override;

  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  kvnDbXSplinePtr m_section;
  // The section of a record being read, taken once the whole record read.
  kvnDbXSplinePtr m_readSection;
  bool m_sectionRead = false;
  // The application data of the section's grips last handed out.
  mutable std::set<const void*> m_sectionGripData;
};
typedef OdSmartPtr<kvnDbSweep> kvnDbSweepPtr;

#endif
