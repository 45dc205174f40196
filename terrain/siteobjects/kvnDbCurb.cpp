/*
 * Implements the curb: a spline along which the section held in SCurbParameters is lofted into a
 * meshed body. setParams stores a section and can rebuild at once through BuildCurb, while
 * subTransformBy rebuilds when the scale, the drawing's unit or the heights of the path changed
 * and otherwise moves the mesh along. m_terrainPath keeps the path the body stands on, and the
 * height test compares against it. Filing writes its fields in one fixed order behind a version
 * number, and readLoftedFields also takes the older layouts.
 */
#include "kvnDbCurb.h"
#include "kvnBorderReactorPause.h"

#include "kvnBimTypes.h"

#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbSelectionSet.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "TMeshConversions.h"
#include "ThruSectionsAlgo.h"
#include "kvnDbBorder.h"
#include "kvnDbPolyMesh.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteObjectPath.h"
#include "kvnSiteMaterialsStart.h"
#include "kvnCloneIntoOtherDrawing.h"

#include <QElapsedTimer>
#include <QObject>

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCurb, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

namespace {

// Tolerance for the heights of path vertices and for axis lengths that count as unscaled.
constexpr double kEps = 1e-10;

// The BIM wall part as read, taken over only when the whole record read.
struct kvnCurbBimRecord : kvnADbBimWall
{
  // Starts as a copy of the curb's own wall part, so a record too old to hold BIM data hands the
  // current values back unchanged.
  explicit kvnCurbBimRecord(const kvnDbCurb& curb) : kvnADbBimWall(curb), m_curb(curb) {}
  OdDbDatabase* getDatabase() const override { return m_curb.getDatabase(); }
  OdDbObjectId getDbObjectId() const override { return m_curb.objectId(); }
  OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getIfcFacetedBrepIfc4x3(OdDAI::Model*) override { return {}; }
  bool hasIfcFacetedBrep() const override { return false; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> getIfcFaceBasedSurfaceModel(OdDAI::Model*) override { return {}; }
  bool hasIfcFaceBasedSurfaceModel() const override { return false; }
  BimType getBimType() const override { return kWall; }
  // A reference, so the record must not outlive the curb; readLoftedFields keeps it as a local.
  const kvnDbCurb& m_curb;
};

std::shared_ptr<kvnSiteEntityIfcData> newIfcData()
{
  return std::make_shared<kvnSiteEntityIfcData>(OD_T("Curb"), OD_T("CustomTCurb"), OD_T("KVNCUSTOMCURB"));
}

}

using kvn::siteobjects::printLine;

// ---- parameters

void SCurbParameters::setDefaults(OdDbDatabase* db)
{
  *this = SCurbParameters();
  // Parameters without a default in the table keep what the reset above gave them.
  kvnSetParameterDefaults(db, *this, kvnCurbParameters());
}

void SCurbParameters::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, *this, kvnCurbParameters());
}

// Meant for values from outside: the stored options and the dictionary pass through here, while
// setParams only clamps the two percentages.
void SCurbParameters::validate(OdDbDatabase* db)
{
  kvnValidateSectionLengths(*this, db);
  paramPercentVDX = kvn::siteobjects::clampPercent(paramPercentVDX);
  paramPercentVSX = kvn::siteobjects::clampPercent(paramPercentVSX);
  curbSide = validSide(curbSide, kCenter);
  cornerTypeVDX = validCornerType(cornerTypeVDX);
  cornerTypeVSX = validCornerType(cornerTypeVSX);
}

bool SCurbParameters::operator==(const SCurbParameters& o) const
{
  // An exact comparison without tolerance, so any difference in a real value makes two sections
  // unequal.
  return width == o.width && height == o.height && cornerMaxWidth == o.cornerMaxWidth && curbSide == o.curbSide &&
         paramPercentVDX == o.paramPercentVDX && paramPercentVSX == o.paramPercentVSX &&
         cornerTypeVDX == o.cornerTypeVDX && cornerTypeVSX == o.cornerTypeVSX;
}

// ---- the curb

kvnDbCurb::kvnDbCurb() : kvnSiteEntityIfcOf(OD_T("curb"), OD_T("Curb")), m_ifc(newIfcData())
{
  setGlobalId(kvn::bim::generateGloballyUniqueId());
  m_bom.setPrefix(OdString::fromQString(QObject::tr("Curb")));
  setAllowGripsMoveZ(false);
}

kvnDbCurb::~kvnDbCurb() = default;

SCurbParameters kvnDbCurb::getParams() const
{
  assertReadEnabled();
  return m_params;
}

// With rebuild false only the values are stored, and the body keeps its old section until the next
// build.
void kvnDbCurb::setParams(const SCurbParameters& params, bool rebuild)
{
  assertWriteEnabled();
  m_params = params;
  m_params.paramPercentVDX = kvn::siteobjects::clampPercent(m_params.paramPercentVDX);
  m_params.paramPercentVSX = kvn::siteobjects::clampPercent(m_params.paramPercentVSX);
  if (rebuild)
    UpdateCurb();
}

// Builds immediately; nothing is queued, so several edits are cheaper when gathered into one
// setParams call.
void kvnDbCurb::UpdateCurb() { BuildCurb(); }
void kvnDbCurb::invalidateCurb() { BuildCurb(); }

double kvnDbCurb::getTotalCurbHeight() const
{
  assertReadEnabled();
  return m_params.height;
}

QString kvnDbCurb::getIniSectionName() { return QStringLiteral("kvnDbCurb"); }

std::shared_ptr<kvnOCMaterialManager> kvnDbCurb::createMaterialManager(OdDbDatabase* db)
{
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("Curb"), QObject::tr("Curb"), QStringLiteral("Concrete15"), QStringLiteral("Wall/Coping")},
  };
  return kvnOCMaterialManager::createMaterialManager(db, getIniSectionName(), defaults);
}

bool kvnDbCurb::CheckIsCurbByGsMarker(OdInt64 marker) const { return isBodyMarker(marker); }

// ---- path

bool kvnDbCurb::splinePath(const Handle(Geom_BSplineCurve)& curve, TPolyline& path) const
{
  return kvn::siteobjects::splinePath(curve, path);
}

// Works the path out anew from the present curve and reports whether its heights differ from the
// path of the body. The new points are left in path for the caller to take over.
bool kvnDbCurb::didCurbZChanged(TPolyline& path) const
{
  Handle(Geom_BSplineCurve) curve;
  try
  {
    curve = kvnOCTools::ocConvertCurve(this, false);
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  catch (const OdError&)
  {
    return false;
  }
  if (curve.IsNull())
    return false;
  get3dSpline(curve, path);
  path.assignStations(0.0);
  // With different counts the vertices cannot be paired, so the path counts as changed.
  if (path.vertexCount() != m_terrainPath.vertexCount())
    return true;
  // Only heights are compared: a shift in plan with the same z at each vertex is no change, since
  // the mesh can follow it as it is.
  for (TVertex *a = path.firstVertex(), *b = m_terrainPath.firstVertex(); a && b;
       a = path.nextVertex(a), b = m_terrainPath.nextVertex(b))
    if (std::fabs(a->z() - b->z()) > kEps)
      return true;
  return false;
}

// ---- build

void kvnDbCurb::setUpLoft(ThruSectionsAlgo& loft) const
{
  loft.setWidth(m_params.width);
  loft.setHeight(m_params.height);
  loft.setAlignment(m_params.curbSide);
  loft.setPiecewise(true);
  loft.setSolid(false);
  // The joints may widen only by what the maximum exceeds the width: 0.5 over a width of 0.3 gives
  // 0.2, and the default maximum of 0 gives 0 instead of a negative value.
  loft.setCornerJoints(true, std::max(0.0, m_params.cornerMaxWidth - m_params.width));
  // Of the four corners, 0 and 1 stay plain with type 0 and parameter 0. Corner 2 takes the VDX
  // pair, shown on the page as top right, and corner 3 the VSX pair, shown as top left.
  loft.setCornerType(0, 0);
  loft.setCornerParam(0, 0.0);
  loft.setCornerType(1, 0);
  loft.setCornerParam(1, 0.0);
  loft.setCornerType(2, m_params.cornerTypeVDX);
  loft.setCornerParam(2, m_params.paramPercentVDX);
  loft.setCornerType(3, m_params.cornerTypeVSX);
  loft.setCornerParam(3, m_params.paramPercentVSX);
}

// The materials are set up only when rebuilding is enabled, and before the build that follows.
void kvnDbCurb::BuildCurb()
{
  // The materials' set-up is timed as "Curb Material", the build as "Curbe".
  if (!isRebuildDisabled())
    kvnStartSiteMaterials(*this, QStringLiteral("Curb"));
  TPolyline path;
  buildLofted(OD_T("kvnDbCurb::BuildCurb"), QStringLiteral("Curbe"),
              QObject::tr("kvnDbCurb: the build failed (%1); the curb keeps its previous body"), path);
}

// Keeps the path of the new body as the reference for the next height comparison in
// didCurbZChanged.
void kvnDbCurb::tookBuiltBody(const TPolyline& path) { m_terrainPath.copyFrom(path); }

// ---- dictionary and copies

const QMap<QString, QVariant>& kvnDbCurb::getParametersDictionary() const
{
  return parametersDictionary(QStringLiteral("Curb"), m_params, kvnCurbParameters());
}

void kvnDbCurb::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  // The values are taken and validated on a copy, so m_params never holds an unchecked state.
  // Nothing is rebuilt here; the body follows at the next UpdateCurb.
  SCurbParameters p = m_params;
  kvnTakeParameters(values, p, kvnCurbParameters());
  p.validate(database());
  m_params = p;
}

// ---- erasing and moving

void kvnDbCurb::closing(OdDbDatabase* db)
{
  // Curbs closed while their drawing is still loading are not reported as changed elements.
  if (db && !db->isDatabaseLoading())
    ifcClosed(isUndoing());
}

OdResult kvnDbCurb::subErase(bool erasing)
{
  // The parent goes first, so the IFC side hears only of an erase or an unerase that took place.
  const OdResult res = kvnLoftedSplineEntity::subErase(erasing);
  if (res == eOk)
    ifcErased(erasing);
  return res;
}

OdResult kvnDbCurb::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // A skewed or unevenly scaled matrix is refused before anything has been changed.
  if (!xform.isScaledOrtho(OdGeContext::gTol))
    return kNotScaledOrthogonal;
  OdGePoint3d origin;
  OdGeVector3d ax, ay, az;
  xform.getCoordSystem(origin, ax, ay, az);
  const double sx = ax.length(), sy = ay.length(), sz = az.length();
  // Begins as the identity, so a path that scaling would shrink to about 0.001 or less keeps its
  // size.
  OdGeMatrix3d applied;
  bool rebuild = false;
  OdDbDatabase* db = database();
  if (db && m_unitTransform.ODAUnitChanged(db))
  {
    // A change of the drawing's unit converts the whole curb, its place and its section.
    m_params.convertUnits(m_unitTransform);
    m_bom.convertUnits(m_unitTransform);
    applied = xform;
    rebuild = true;
  }
  else if (std::fabs(sx - 1.0) > kEps || std::fabs(sy - 1.0) > kEps || std::fabs(sz - 1.0) > kEps)
  {
    // Scaling scales the path about its first vertex; the section keeps its size.
    if (m_terrainPath.length() * sx > 0.001 + kEps && m_terrainPath.firstVertex())
    {
      const OdGePoint3d base = m_terrainPath.firstVertex()->getPoint();
      // The rightmost matrix acts first: the base goes to the origin, the path is scaled, and the
      // base returns. With the base at x 10 and a scale of 2, a vertex at x 12 goes to 2, then 4,
      // then 14, while the base stays at 10.
      applied = OdGeMatrix3d::translation(base.asVector()) * OdGeMatrix3d::scaling(OdGeScale3d(sx, sy, sz)) *
                OdGeMatrix3d::translation(-base.asVector());
      rebuild = true;
    }
  }
  else
  {
    OdGeMatrix3d rotation;
    // Dividing by the lengths, which are 1 within the tolerance here, leaves exact unit axes.
    rotation.setCoordSystem(OdGePoint3d::kOrigin, ax / sx, ay / sy, az / sz);
    if (rotation.isEqualTo(OdGeMatrix3d::kIdentity, OdGeContext::gTol))
      applied = OdGeMatrix3d::translation(origin.asVector());
    else
      applied = OdGeMatrix3d::translation(origin.asVector()) * rotation;
  }
  // The spline gets the matrix worked out above, not xform, and the mesh below must get the same
  // one to stay on it.
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(applied);
  if (res != eOk)
    return res;
  // A curb outside a drawing, or an erased one, has only its spline transformed; no body is built
  // for it.
  if (objectId().isValid() && !isErased())
  {
    TPolyline path;
    const bool changed = didCurbZChanged(path);
    if (rebuild || changed)
      BuildCurb();
    else
    {
      // The path was worked out from the curve already moved, so it is copied and not transformed
      // again; only the mesh still has to move.
      m_terrainPath.copyFrom(path);
      m_terrainPath.assignStations(0.0);
      m_meshManager.subTransformBy(applied);
    }
  }
  return eOk;
}

// ---- filing

void kvnDbCurb::dwgOutFields(OdDbDwgFiler* filer) const
{
  // The order of these calls is the file format, and readLoftedFields reads in the same order. A
  // field added or moved needs a higher kVersion and a branch for it in the reader.
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  kvnWriteParameters(filer, m_params, kvnCurbParameters());
  dwgOutLoftedFields(filer);
  kvnADbBimWall::dwgOutFieldsHelper(filer);
  m_terrainPath.dwgOutFields(filer);
  m_ifc->dwgOutFields(filer);
}

// Reads into locals and assigns the members only once the record has been read in full and its
// reals proved finite. A record that breaks off earlier therefore leaves the section, the IFC data
// and the BIM part as they were.
OdResult kvnDbCurb::readLoftedFields(OdDbDwgFiler* filer, OdInt32 version)
{
  SCurbParameters p;
  // A curb not yet in a drawing has no database of its own, so the filer's is used.
  kvnLoftedSplineFields fields(database() ? database() : filer->database());
  TPolyline path;
  std::shared_ptr<kvnSiteEntityIfcData> ifc = m_ifc;
  kvnCurbBimRecord bim(*this);
  try
  {
    if (version >= 5)
      kvnReadParameters(filer, version, p, kvnCurbParameters());
    else
    {
      // Older layouts: the side before the corner max width, once a Bool (versions 1 and 2); the
      // first had two Doubles no longer read and no corner fields.
      p.width = filer->rdDouble();
      p.height = filer->rdDouble();
      if (version >= 2)
      {
        p.curbSide = version == 2 ? (filer->rdBool() ? 1 : 0) : filer->rdInt16();
        p.cornerMaxWidth = filer->rdDouble();
        p.paramPercentVDX = filer->rdDouble();
        p.cornerTypeVDX = filer->rdInt16();
        p.paramPercentVSX = filer->rdDouble();
        p.cornerTypeVSX = filer->rdInt16();
      }
      else
      {
        p.curbSide = filer->rdBool() ? 1 : 0;
        filer->rdDouble();
        filer->rdDouble();
        // The oldest layout has no such value, so it is derived: a width of 0.3 gives 0.345, which
        // setUpLoft turns into a joint allowance of 0.045.
        p.cornerMaxWidth = 1.15 * p.width;
      }
    }
    const OdResult shared = dwgInLoftedFields(filer, fields);
    if (shared != eOk)
      return shared;
    // The version tests follow the order of the fields in the record, not the order in which the
    // versions brought them: BIM data from 6, the path from 4, IFC data from 5.
    if (version >= 6)
    {
      const OdResult bimResult = bim.dwgInFieldsHelper(filer);
      if (bimResult != eOk)
        return bimResult;
    }
    if (version >= 4)
    {
      if (!path.dwgInFields(filer))
        return static_cast<OdResult>(202);
    }
    if (version >= 5)
    {
      // A copy is filled because ifc still shares the curb's own object; reading straight into it
      // would change the curb even if a later field failed.
      ifc = std::make_shared<kvnSiteEntityIfcData>(*m_ifc);
      ifc->dwgInFields(filer);
      // A copy inside its drawing is a new element.
      if (filer->filerType() == OdDb::kDeepCloneFiler || filer->filerType() == OdDb::kCopyFiler)
        ifc->guid = newIfcData()->guid;
    }
    // The BIM identity is renewed for the same reason as the IFC one; reading from a file or for
    // undo keeps the identity in the record.
    if (version >= 6 && (filer->filerType() == OdDb::kDeepCloneFiler || filer->filerType() == OdDb::kCopyFiler))
      bim.setGlobalId(kvn::bim::generateGloballyUniqueId());
  }
  catch (const OdError& e)
  {
    // An error that carries eOk must not pass for success, so it is turned into eInvalidInput.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  // A filer can also fail without throwing, which shows only in its status.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  if (!std::isfinite(p.width) || !std::isfinite(p.height) || !std::isfinite(p.cornerMaxWidth) ||
      !std::isfinite(p.paramPercentVDX) || !std::isfinite(p.paramPercentVSX))
    return eInvalidInput;
  m_params = p;
  takeLoftedFields(fields);
  m_ifc = ifc;
  // Assigns the wall part alone; the rest of the curb is not touched by it.
  static_cast<kvnADbBimWall&>(*this) = bim;
  if (version >= 4)
    m_terrainPath.copyFrom(path);
  else
  {
    // Older curbs stored no path: the build's path, also without a terrain.
    Handle(Geom_BSplineCurve) curve;
    try
    {
      // Converts the curb's own spline, so the parent's fields must have been read before this
      // point. A failed conversion leaves the curve null and ends in the error result below.
      curve = kvnOCTools::ocConvertCurve(this, false);
    }
    catch (const Standard_Failure&)
    {
    }
    m_terrainPath.clear();
    if (curve.IsNull() || (!get3dSpline(curve, m_terrainPath) && !splinePath(curve, m_terrainPath)))
      return static_cast<OdResult>(202);
    m_terrainPath.assignStations(0.0);
  }
  return eOk;
}
