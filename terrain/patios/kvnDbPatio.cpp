/*
 * Implements the patio entity: a spline outline with a filed record of parameters, edges, owner,
 * meshes, units, material and BoM. Edge positions are stored as curve parameters and converted to
 * or from lengths along the outline on request. Parameter changes only mark the patio, and
 * updateModifiedEntity does the rebuild later, while setEdge can rebuild at once. The record is
 * written and read field by field, so the two filing methods have to keep the same order and the
 * same version conditions.
 */
#include "kvnDbPatio.h"
#include "kvnSiteScaffold.h"

#include "IkvnConsole.h"
#include "TFilerBounds.h"
#include "kvnDbBorder.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnPatiosEntitySupport.h"
#include "kvnPatiosOwners.h"
#include "kvnSiteCurveLength.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteTerrainEdge.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbPatio, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

namespace {

// Bytes of one filed edge: an Int8 and eight Doubles.
constexpr OdUInt64 kFiledEdgeBytes = 2 + 8 * kFiledDoubleBytes;

OdString patioPrefix() { return OdString::fromQString(QObject::tr("Patio")); }

void convertLengths(kvnDbPatio::Params& params, const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, params, kvnDbPatio::parameters());
}

} // namespace

// One table drives the property page, the dictionary, the filing and the unit conversion, so a new
// parameter needs a row here as well as a place in setParams and getParams. Constrained is marked
// filedByRecord because dwgOutFields and readOwnFields file it themselves, after the BoM.
const std::array<kvnDbPatio::Parameter, 6>& kvnDbPatio::parameters()
{
  using P = Params;
  using Row = Parameter;
  // Page labels are marked for QObject::tr.
  static const std::array<Row, 6> table = {
    Row::length("Elevation", &P::elevation).keptByDefaults().page(1, QT_TRANSLATE_NOOP("QObject", "Elevation"))
      .publish(),
    Row::length("AboveGround", &P::aboveGround).keptByDefaults()
      .page(2, QT_TRANSLATE_NOOP("QObject", "Above Ground")).publish(),
    Row::length("HorizontalOffset", &P::horizontalOffset).keptByDefaults()
      .page(3, QT_TRANSLATE_NOOP("QObject", "Hor Offset")).publish(),
    Row::length("Thickness", &P::thickness).keptByDefaults().page(4, QT_TRANSLATE_NOOP("QObject", "Thickness"))
      .publish(),
    Row::length("BottomThickness", &P::bottomThickness).keptByDefaults()
      .page(5, QT_TRANSLATE_NOOP("QObject", "Bottom Thickness")).publish(),
    Row::boolean("Constrained", &P::constrained).filedByRecord().keptByDefaults()
      .page(0, QT_TRANSLATE_NOOP("QObject", "Constrained")).publish(),
  };
  return table;
}

kvnDbPatio::kvnDbPatio()
{
  m_filed.bom.setPrefix(patioPrefix());
  m_filed.ifc = kvnPatiosIfcRecord(OD_T("Patio"));
  setHideCloseFlag(true);
  setModifyInterface(&m_modifyInterface);
}

// The interface is a member of this object, so the base must drop its pointer before the member is
// destroyed.
kvnDbPatio::~kvnDbPatio() { setModifyInterface(nullptr); }

// The last argument is ignored: the rebuild is always left to updateModifiedEntity.
void kvnDbPatio::setParams(const double& Elevation, const double& AboveGround, const double& HorizontalOffset,
                           const double& Thickness, const double& BottomThickness, bool Constrained, bool)
{
  assertWriteEnabled();
  m_filed.params = {Elevation, AboveGround, HorizontalOffset, Thickness, BottomThickness, Constrained};
  // The outline has to lie flat at the elevation, so each control point keeps x and y and takes
  // the new z: with elevation 2.5 the point (1, 4, 0) becomes (1, 4, 2.5).
  for (int i = 0; i < numControlPoints(); ++i)
  {
    OdGePoint3d p;
    getControlPointAt(i, p);
    p.z = Elevation;
    setControlPointAt(i, p);
  }
  m_needsRebuild = true;
}

void kvnDbPatio::getParams(double& Elevation, double& AboveGround, double& HorizontalOffset, double& Thickness,
                           double& BottomThickness, bool& Constrained) const
{
  assertReadEnabled();
  Elevation = m_filed.params.elevation;
  AboveGround = m_filed.params.aboveGround;
  HorizontalOffset = m_filed.params.horizontalOffset;
  Thickness = m_filed.params.thickness;
  BottomThickness = m_filed.params.bottomThickness;
  Constrained = m_filed.params.constrained;
}

// Without asLengths the stored curve parameters come back as they are. The same happens when the
// outline gives no curve; setEdge then leaves its input unconverted as well, so reading the edges
// and writing them back still agrees.
void kvnDbPatio::getEdge(OdArray<patioEdge>& edges, bool asLengths) const
{
  assertReadEnabled();
  edges = m_filed.edges;
  if (!asLengths || edges.isEmpty())
    return;
  opencascade::handle<Geom_BSplineCurve> curve;
  try
  {
    curve = kvnOCTools::ocConvertCurve(this, false);
  }
  catch (...)
  {
  }
  if (curve.IsNull())
    return;
  GeomAdaptor_Curve adaptor(curve);
  const double u0 = curve->FirstParameter();
  // The ends are curve values, the spans offsets from the curve's start (as setEdge keeps them).
  const auto measure = [&](double& v, double from) {
    // With the curve starting at u0 = 2, a stored span of 0.5 is measured from 2 to 2.5, while a
    // stored end of 2.5 is already a parameter and gives the same length. A value that cannot be
    // measured stays as it was.
    try
    {
      v = GCPnts_AbscissaPoint::Length(adaptor, u0, from + v);
    }
    catch (const Standard_Failure&)
    {
    }
  };
  for (patioEdge& e : edges)
    kvnForEdgeCurveValues(e, [&](double& v, bool relative) { measure(v, relative ? u0 : 0.0); });
}

bool kvnDbPatio::setEdge(const OdArray<patioEdge>& edges, bool fromLengths, bool rebuild)
{
  assertWriteEnabled();
  // All edges are checked before anything is stored, so one value that is not finite refuses the
  // whole set and the old edges stay.
  for (const patioEdge& e : edges)
    if (!e.isFinite())
      return false;
  OdArray<patioEdge> stored = edges;
  if (fromLengths && !stored.isEmpty())
  {
    opencascade::handle<Geom_BSplineCurve> curve;
    try
    {
      curve = kvnOCTools::ocConvertCurve(this, false);
    }
    catch (...)
    {
    }
    if (!curve.IsNull())
    {
      GeomAdaptor_Curve adaptor(curve);
      const double u0 = curve->FirstParameter();
      const double total = GCPnts_AbscissaPoint::Length(adaptor);
      // A length beyond the outline has no point on it (a closed curve would wrap it round).
      auto locate = [&](double& v, bool relative) {
        // This is the inverse of measure in getEdge: if the length is found at u = 2.5 on a curve
        // starting at 2, a span is stored as 0.5 and an end as 2.5. The tolerance of 1e-9 admits
        // rounding at both ends, so a length equal to the total still finds its point.
        double u = 0.0;
        if (v >= -1e-9 && v <= total + 1e-9 && kvnParameterAtLength(adaptor, v, u))
          v = relative ? u - u0 : u;
      };
      for (patioEdge& e : stored)
        kvnForEdgeCurveValues(e, locate);
    }
  }
  // Without rebuild the edges are only stored; m_needsRebuild is not set, so this call alone does
  // not cause a later build.
  m_filed.edges = stored;
  if (rebuild)
    BuildPatio(true);
  return true;
}

void kvnDbPatio::setEntityOwner(OdDbObjectId owner)
{
  assertWriteEnabled();
  m_filed.ownerId = owner;
}

OdDbObjectId kvnDbPatio::getEntityOwner() const
{
  assertReadEnabled();
  return m_filed.ownerId;
}

void kvnDbPatio::resetEntityOwner()
{
  assertWriteEnabled();
  m_filed.ownerId = OdDbObjectId();
}

void kvnDbPatio::attachToOwner(OdSmartPtr<OdDbObject> owner)
{
  assertWriteEnabled();
  // A patio that already has a valid owner id stays with that owner, and a null owner changes
  // nothing.
  if (m_filed.ownerId.isValid() || owner.isNull())
    return;
  kvnPatioOwners::addPatio(owner.get(), this);
}

void kvnDbPatio::detachFromOwner()
{
  assertWriteEnabled();
  if (!m_filed.ownerId.isValid() || m_filed.ownerId.isErased())
    return;
  // The owner is opened for writing because its own record of the patio is removed. If it cannot
  // be opened, the owner id is kept.
  OdDbObjectPtr owner = m_filed.ownerId.openObject(OdDb::kForWrite);
  if (owner.isNull())
    return;
  kvnPatioOwners::removePatio(owner.get(), this);
  m_filed.ownerId = OdDbObjectId();
}

const QMap<QString, QVariant>& kvnDbPatio::getParametersDictionary() const
{
  assertReadEnabled();
  const Filed& f = m_filed;
  // The map is a member refilled on each call, so the returned reference shows the newest contents
  // and a caller who needs the old ones must copy them.
  kvnFillDictionary(m_parameters, "Patio", {});
  kvnPutParameters(m_parameters, f.params, parameters());
  return m_parameters;
}

void kvnDbPatio::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  // Starts from the current parameters and goes through setParams, so the control points follow a
  // new elevation and the rebuild is marked.
  Params p = m_filed.params;
  kvnTakeParameters(values, p, parameters());
  setParams(p.elevation, p.aboveGround, p.horizontalOffset, p.thickness, p.bottomThickness, p.constrained);
}

bool kvnDbPatio::copyParametersFrom(OdDbEntity* source)
{
  assertWriteEnabled();
  const kvnDbPatio* other = source ? kvnDbPatio::cast(source).get() : nullptr;
  if (!other)
    return false;
  // The two patios may keep their lengths in different units, so both unit records are passed
  // along with convertLengths. A null source or one of another class has already returned false.
  m_filed.params =
    kvnCopiedRecord(database(), other->m_filed.params, other->m_filed.units, m_filed.units, &convertLengths);
  return true;
}

void kvnDbPatio::updateModifiedEntity()
{
  assertWriteEnabled();
  m_filed.meshes.setOdCadProperty(this);
  // A build is due when the outline moved or when setParams asked for one; otherwise only the mesh
  // properties are refreshed. The flag is cleared first, so one request leads to one build.
  if (!splineChanged() && !m_needsRebuild)
    return;
  m_needsRebuild = false;
  if (OdDbDatabase* db = database())
    kvnDbBorder::AddToReactorList(db, objectId());
  refreshSplinePrevParams();
  // An erased patio is not built again: a refused outline would only fail once more.
  if (!isErased())
    BuildPatio(true);
}

void kvnDbPatio::postInvalidate() const { kvnPatiosEntity::postInvalidate(this); }

void kvnDbPatio::requestTerrainBuild() const
{
  if (OdDbDatabase* db = database())
    kvnDbBorder::requestTerrainBuild(db, objectId());
}

OdResult kvnDbPatio::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Without scaling the finished meshes can simply be moved along with the outline. A scaled patio
  // has to be rebuilt instead, which postInvalidate at the end asks for.
  const bool unscaled = std::fabs(xform.scale() - 1.0) <= 1e-10;
  if (unscaled)
    m_filed.meshes.subTransformBy(xform);
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (res != eOk)
    return res;
  Filed& f = m_filed;
  // When the drawing's unit has changed, the BoM, the parameters and the edges' run lengths are
  // converted together, so that the record holds one unit throughout.
  if (f.units.ODAUnitChanged(database()))
  {
    f.bom.convertUnits(f.units);
    convertLengths(f.params, f.units);
    for (patioEdge& e : f.edges)
      e.convertRunLengths(f.units);
  }
  // A free patio moved without scaling needs nothing more, since its meshes have moved with it.
  if (f.ownerId.isValid() || !unscaled)
    postInvalidate();
  return eOk;
}

OdResult kvnDbPatio::subErase(bool erasing)
{
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res != eOk)
    return res;
  // Runs only after the base has accepted the change, so a refused erase leaves the IFC state and
  // the modify interface alone. Undoing an erase comes through here with false and sets the
  // interface again.
  ifcErased(erasing);
  // The erase itself decides; the terrain is asked once for a constrained patio.
  setModifyInterface(erasing ? nullptr : &m_modifyInterface);
  if (m_filed.params.constrained)
    requestTerrainBuild();
  return eOk;
}

// ---- Filing

void kvnDbPatio::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  const Filed& f = m_filed;
  // The newer version number is used only when the flag is set; an unconstrained patio is filed as
  // kVersion. The version also decides whether the flag is in the stream, so readOwnFields must
  // test the same constant.
  const OdInt32 version = f.params.constrained ? kConstrainedVersion : kVersion;
  filer->wrInt32(version);
  kvnWriteParameters(filer, f.params, parameters());
  f.meshes.dwgOutFields(filer);
  filer->wrSoftPointerId(f.ownerId);
  filer->wrInt16(OdInt16(f.edges.size()));
  for (const patioEdge& e : f.edges)
    e.dwgOutFields(filer);
  kvnDwgOutMaterialManager(filer, f.materialManager);
  f.units.dwgOutFields(filer);
  f.bom.dwgOutFields(filer);
  if (version >= kConstrainedVersion)
    filer->wrBool(f.params.constrained);
  f.ifc->dwgOutFields(filer);
}

OdResult kvnDbPatio::dwgInFields(OdDbDwgFiler* filer)
{
  return dwgInVersionedFields(filer, kConstrainedVersion, L"patio");
}

OdResult kvnDbPatio::readOwnFields(OdDbDwgFiler* filer, OdInt32 version, bool withIfc)
{
  // A record without its IFC data keeps the identity this patio was made with.
  const OdResult res = readRecord(filer, [&](Filed& f) {
    kvnReadParameters(filer, version, f.params, parameters());
    if (!dwgInMeshes(filer, f.meshes))
      return eInvalidInput;
    f.ownerId = filer->rdSoftPointerId();
    const OdInt16 count = filer->rdInt16();
    // The count has to be checked before the resize: a damaged record could hold a negative
    // number, which becomes huge as size_t, or more edges than the filer has bytes for.
    if (!filerHoldsCount(filer, count, kFiledEdgeBytes))
      return eInvalidInput;
    f.edges.resize(size_t(count));
    for (patioEdge& e : f.edges)
      e.dwgInFields(filer);
    if (!kvnDwgInMaterialManager(filer, f.materialManager))
      return eInvalidInput;
    const OdResult shared = dwgInUnitsAndBom(filer, version, f.units, f.bom);
    if (shared != eOk)
      return shared;
    // Older records have no such value, and reading one would take bytes of the IFC data that
    // follows.
    if (version >= kConstrainedVersion)
      f.params.constrained = filer->rdBool();
    if (withIfc && version >= 4)
      kvnPatiosReadIfcRecord(*f.ifc, filer);
    // A handle that names nothing, or an erased owner, reads as a free patio.
    if (f.ownerId.isValid() && f.ownerId.isErased() && filer->filerType() == OdDb::kFileFiler)
      f.ownerId = OdDbObjectId();
    return eOk;
  });
  // subErase may have cleared the interface, so a patio whose record was read successfully gets it
  // back.
  if (res == eOk)
    setModifyInterface(&m_modifyInterface);
  return res;
}
