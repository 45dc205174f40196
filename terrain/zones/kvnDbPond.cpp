/*
 * Keeps a pond entity on top of an outline spline: the base class holds the curve, while this code
 * holds the pond's lengths, inner records, per-vertex depths, meshes, materials and IFC data.
 * Edits end in BuildPond, either straight from a setter or later from subClose, where
 * updateModifiedEntity compares the outline with its last snapshot and looks at the changed flag.
 * Filing writes the base spline first and the pond's record after it. Reading gathers the record
 * into locals and hands them over only once the whole of it has been accepted. Copies and undo
 * share that reading path, and m_restoring and the filer type decide whether the GUID is kept.
 */
#include "kvnDbPond.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteReadBody.h"
#include "kvnSiteMeshDraw.h"

#include "kvnCloneIntoOtherDrawing.h"
#include "kvnDbBorder.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnReadOrKeep.h"
#include "kvnTerrainPages.h"

#include "OdDAI.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbPond, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

namespace {

// Tolerance on the length of a transform's axes, within which subTransformBy takes the transform
// as unscaled.
constexpr double kEps = 1e-10;

// Converts just the lengths listed in the parameter table. Point depths and inner records are
// outside that table, so subTransformBy converts them itself. copyParametersFrom passes this
// function on as a callback.
void convertLengths(kvnDbPond::Params& params, const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, params, kvnDbPond::parameters());
}

// Besides filling a new pond, this is the source of new GUIDs: the clone and read paths call it
// and take only the guid of the result.
std::shared_ptr<kvnSiteEntityIfcData> newIfcData()
{
  auto data = std::make_shared<kvnSiteEntityIfcData>(OD_T("Pond"), OD_T("CustomPond"), OD_T("KVNCUSTOMPOND"));
  data->description = OdString();
  return data;
}

} // namespace

kvnDbPond::kvnDbPond() : kvnSiteEntityIfcOf(OD_T("pond"), OD_T("Pond")), m_ifc(newIfcData())
{
  // The base is given a pointer to a member of this object, so the pointer must not outlive that
  // member; the destructor detaches it.
  setModifyInterface(&m_modifyInterface);
  setHideCloseFlag(true);
  m_bom.setPrefix(kvnTerrainTr(QObject::tr("Pond")));
}

// Members are destroyed before the base destructor runs, so the base has to let go of
// m_modifyInterface here, while it still exists.
kvnDbPond::~kvnDbPond() { setModifyInterface(nullptr); }

// ---- parameters

void kvnDbPond::setParams(double elevation, double depth, double depthTaper, double waterLevel, bool rebuild)
{
  assertWriteEnabled();
  m_params = {elevation, depth, depthTaper, waterLevel};
  // Lets updateModifiedEntity rebuild at close even if the outline is unchanged, which matters
  // when the caller passes rebuild as false.
  m_paramsChanged = true;
  if (rebuild)
    BuildPond(true);
}

void kvnDbPond::getParams(double& elevation, double& depth, double& depthTaper, double& waterLevel) const
{
  assertReadEnabled();
  elevation = m_params.elevation;
  depth = m_params.depth;
  depthTaper = m_params.depthTaper;
  waterLevel = m_params.waterLevel;
}

void kvnDbPond::setInners(const OdArray<SPondInnerData>& inners, bool rebuild)
{
  assertWriteEnabled();
  // A list that is too long is dropped without a message: the old inners stay and no build runs,
  // even with rebuild set. readFields applies the same limit, so a longer list could not be read
  // back.
  if (inners.size() > unsigned(kMaxInners))
    return;
  m_inners = inners;
  if (rebuild)
    BuildPond(true);
}

void kvnDbPond::getInners(OdArray<SPondInnerData>& inners) const
{
  assertReadEnabled();
  inners = m_inners;
}

void kvnDbPond::setPointsDepth(const OdArray<double>& depths, bool rebuild)
{
  assertWriteEnabled();
  // Stored as given, whatever its length; sizedPointsDepth fits a copy to the outline when the
  // depths are asked for.
  m_pointsDepth = depths;
  if (rebuild)
    BuildPond(true);
}

int kvnDbPond::outlineVertexCount() const
{
  assertReadEnabled();
  // Counts one vertex for every third control point, starting with the first. An open curve of 10
  // control points gives (10 + 2) / 3 = 4 vertices. A closed one of 13 gives 5, less one because
  // its last vertex repeats the first, so 4. With no control points the integer division gives 0.
  int n = (numControlPoints() + 2) / 3;
  if (isClosed() && n > 0)
    --n;
  return n;
}

OdArray<double> kvnDbPond::sizedPointsDepth() const
{
  OdArray<double> depths = m_pointsDepth;
  // Fits the copy to the present vertex count: surplus depths are cut and missing ones become 0.
  // Three stored depths on a six-vertex outline come back as those three and three zeros, while
  // m_pointsDepth keeps its three.
  depths.resize(unsigned(std::max(0, outlineVertexCount())), 0.0);
  return depths;
}

void kvnDbPond::getPointsDepth(OdArray<double>& depths) const
{
  assertReadEnabled();
  depths = sizedPointsDepth();
}

// ---- slots, rows, units

QString kvnDbPond::getIniSectionName() { return QStringLiteral("kvnDbPond"); }

std::shared_ptr<kvnOCMaterialManager> kvnDbPond::createMaterialManager(OdDbDatabase* db)
{
  const QString site = QStringLiteral("Generic/Site");
  // The first string of each row stays untranslated, while the second goes through tr and changes
  // with the user's language, so only the first can serve as a stable identifier.
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("Inner_0"), QObject::tr("Inner"), QStringLiteral("Ground Cover8"), site},
    {QStringLiteral("Inner_1"), QObject::tr("Inner 1"), QStringLiteral("Ground Cover3"), site},
    {QStringLiteral("Inner_2"), QObject::tr("Inner 2"), QStringLiteral("Ground Cover4"), site},
    {QStringLiteral("Inner_3"), QObject::tr("Inner 3"), QStringLiteral("Ground Cover8"), site},
    {QStringLiteral("Inner_4"), QObject::tr("Inner 4"), QStringLiteral("Gravel1"), site},
    {QStringLiteral("Water"), QObject::tr("Water"), QStringLiteral("Pond Water"), QStringLiteral("SwimmingPool/Water")},
  };
  return kvnOCMaterialManager::createMaterialManager(db, getIniSectionName(), defaults);
}

void kvnDbPond::refreshSplinePrevParams()
{
  m_prevOutline.take(this);
}

void kvnDbPond::updateModifiedEntity()
{
  assertWriteEnabled();
  // Done before the early return, so the meshes get the entity's properties even when nothing
  // calls for a rebuild.
  m_meshManager.setOdCadProperty(this);
  // Must be evaluated before refreshSplinePrevParams, which overwrites the snapshot it compares
  // against.
  const bool outlineChanged = m_prevOutline.differs(this);
  if (!outlineChanged && !m_paramsChanged)
    return;
  m_paramsChanged = false;
  if (OdDbDatabase* db = database())
    kvnDbBorder::AddToReactorList(db, objectId());
  refreshSplinePrevParams();
  BuildPond(true);
}

// ---- dictionary and copies

const std::array<kvnDbPond::Parameter, 4>& kvnDbPond::parameters()
{
  using P = Params;
  using Row = Parameter;
  // Page labels are marked for QObject::tr.
  static const std::array<Row, 4> table = {
    Row::length("Elevation", &P::elevation).keptByDefaults().page(0, QT_TRANSLATE_NOOP("QObject", "Elevation"))
      .publish(),
    Row::length("Depth", &P::depth).keptByDefaults().page(1, QT_TRANSLATE_NOOP("QObject", "Depth")).publish(),
    Row::length("DepthTaper", &P::depthTaper).keptByDefaults()
      .page(2, QT_TRANSLATE_NOOP("QObject", "Depth Taper")).publish(),
    Row::length("WaterLevel", &P::waterLevel).keptByDefaults()
      .page(3, QT_TRANSLATE_NOOP("QObject", "Water Level")).publish(),
  };
  // One table drives the dictionary, the filing and the unit conversion, so a row added here joins
  // all three. Because it also shapes the filed record, a change to its rows affects how existing
  // records are read.
  return table;
}

const QMap<QString, QVariant>& kvnDbPond::getParametersDictionary() const
{
  assertReadEnabled();
  // The result is a reference to a cache member that is refilled on each call, so a caller who
  // needs the values beyond the next call should copy them.
  kvnFillDictionary(m_parametersCache, "Pond", {});
  kvnPutParameters(m_parametersCache, m_params, parameters());
  return m_parametersCache;
}

void kvnDbPond::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  kvnTakeParameters(values, m_params, parameters());
}

bool kvnDbPond::copyParametersFrom(OdDbEntity* other)
{
  // Anything other than a pond is refused before this object is touched.
  const kvnDbPond* source = kvnDbPond::cast(other).get();
  if (!source)
    return false;
  assertWriteEnabled();
  // Both unit transforms are passed so that lengths can be carried over between ponds held in
  // different units. Only m_params is replaced; this pond's inners and point depths stay its own.
  m_params = kvnCopiedRecord(database(), source->m_params, source->m_unitTransform, m_unitTransform, &convertLengths);
  return true;
}

// ---- materials, picking and sub-entities

OdResult kvnDbPond::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

kvnSiteEntityIfcMembers::Texts kvnDbPond::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_ifc;
  return Texts{d.guid, d.name, d.description, d.objectType, d.tag};
}

// ---- life

bool kvnDbPond::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  // A pond without an object id, such as one still being placed, shows only what the base draws.
  if (objectId().isValid())
    kvnDrawMeshesInDrawing(m_meshManager, draw);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

void kvnDbPond::setOwnerId(OdDbObjectId ownerId)
{
  // A refused owner leaves the base owner unchanged too. The IFC side hears of the change only
  // after the base has taken the new owner.
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

OdResult kvnDbPond::subClose()
{
  // The base close always runs; a clone's first close only skips the rebuild.
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (m_skipNextCloseUpdate)
  {
    // Cleared at once, so the flag covers a single close and the next one takes the normal path.
    m_skipNextCloseUpdate = false;
    return res;
  }
  OdDbDatabase* db = database();
  if (db && !db->isDatabaseLoading())
    ifcClosed(isUndoing());
  // A rebuild needs a real, writable change. Loading, undo and clones whose ids are still being
  // translated are left out, since the pond's state is then being supplied from elsewhere.
  if (isModified() && isWriteEnabled() && db && !db->isDatabaseLoading() && !isUndoing() &&
      !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

OdResult kvnDbPond::subErase(bool erasing)
{
  // The base erase decides; the project steps are logged, never returned.
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res != eOk)
    return res;
  // Only erasing touches the border's reactor list; ifcErased is told of both erasing and
  // unerasing.
  if (erasing)
    if (OdDbDatabase* db = database())
      kvnDbBorder::RemoveFromReactorList(db, objectId(), true);
  ifcErased(erasing);
  return eOk;
}

OdResult kvnDbPond::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (objectId().isValid())
  {
    refreshSplinePrevParams();
    OdGePoint3d origin;
    OdGeVector3d ax, ay, az;
    xform.getCoordSystem(origin, ax, ay, az);
    // Moves, rotations and mirrors keep all three axis lengths at 1, so the existing meshes can
    // simply be transformed. A scale by 2 gives lengths of 2 and goes to BuildPond instead.
    const bool unscaled = std::fabs(ax.length() - 1.0) <= kEps && std::fabs(ay.length() - 1.0) <= kEps &&
                          std::fabs(az.length() - 1.0) <= kEps;
    if (unscaled)
      m_meshManager.subTransformBy(xform);
    else
      BuildPond(true);
  }
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (res != eOk)
    return res;
  // Every length the pond holds must be converted together here, or depths would mix old and new
  // units. A new length field outside the parameter table needs its own line in this block.
  if (m_unitTransform.ODAUnitChanged(database()))
  {
    const kvnFieldEntityUnitTransform& u = m_unitTransform;
    m_bom.convertUnits(u);
    convertLengths(m_params, u);
    for (unsigned i = 0; i < m_pointsDepth.size(); ++i)
      m_pointsDepth[i] = u.convertDistance(m_pointsDepth[i]);
    for (unsigned i = 0; i < m_inners.size(); ++i)
    {
      m_inners[i].depth = u.convertDistance(m_inners[i].depth);
      m_inners[i].taper = u.convertDistance(m_inners[i].taper);
    }
  }
  return eOk;
}

OdDbObjectPtr kvnDbPond::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnDbPond& c) {
        c.m_meshManager.SetDataBase(c.database());
        if (c.m_materialManager)
          c.m_materialManager->remapMaterialIds(idMap, primary);
        for (int i = 0; i < c.m_meshManager.getMeshCount(); ++i)
        {
          kvnDbPolyMeshPtr mesh;
          if (c.m_meshManager.getMeshAt(i, mesh) && !mesh.isNull())
            kvnDbPolyMesh::wblockCloneMaterialsHelper(idMap, primary, mesh.get());
        }
        // The copy comes with its meshes: its first close does not build it again.
        c.m_skipNextCloseUpdate = true;
      }))
  {
    // Within one drawing the copy is a new element with a GUID of its own.
    OdDbObjectPtr clone = OdDbEntity::subWblockClone(idMap, owner, primary);
    kvnDbPond* pond = clone.isNull() ? nullptr : kvnDbPond::cast(clone.get()).get();
    if (pond && pond != this)
    {
      // The data is duplicated before its GUID is changed, so that a record shared with another
      // pond through the pointer is not altered.
      pond->m_ifc = std::make_shared<kvnSiteEntityIfcData>(*pond->m_ifc);
      pond->m_ifc->guid = newIfcData()->guid;
    }
    return clone;
  }
  return copy;
}

// ---- filing

void kvnDbPond::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  // The version follows the spline here, and readFields takes the rest in exactly this order. Both
  // must change together, with a higher kVersion for any added field.
  filer->wrInt32(kVersion);
  kvnWriteParameters(filer, m_params, parameters());
  filer->wrInt16(OdInt16(m_pointsDepth.size()));
  for (double d : m_pointsDepth)
    filer->wrDouble(d);
  filer->wrInt16(OdInt16(m_inners.size()));
  for (const SPondInnerData& inner : m_inners)
  {
    filer->wrDouble(inner.depth);
    filer->wrDouble(inner.taper);
  }
  kvnDwgOutMaterialManager(filer, m_materialManager);
  m_meshManager.dwgOutFields(filer);
  m_unitTransform.dwgOutFields(filer);
  m_bom.dwgOutFields(filer);
  m_ifc->dwgOutFields(filer);
}

OdResult kvnDbPond::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult res =
    kvnReadOrKeep(this, filer, [this](OdDbDwgFiler* f) { return readFiled(f); }, &m_restoring);
  // Attached again whether the read succeeded or was refused.
  setModifyInterface(&m_modifyInterface);
  return res;
}

OdResult kvnDbPond::readFiled(OdDbDwgFiler* filer)
{
  // The older layout has its version word ahead of the spline. It is expected only from a file
  // whose database lacks the version stamp, never from undo or copy filers or while restoring,
  // since those records come from dwgOutFields.
  const bool legacy = !m_restoring && filer->filerType() == OdDb::kFileFiler &&
                      !databaseHasKvnDbVersion(filer->database());
  OdInt32 version = 0;
  if (legacy)
    version = filer->rdInt32();
  const OdResult base = kvnTerrainXSplineParent::dwgInFields(filer);
  if (base != eOk)
    return base;
  if (!legacy)
    version = filer->rdInt32();
  if (version < 0 || version > kVersion)
    return eInvalidFileVersion;
  return readFields(filer, version, legacy);
}

OdResult kvnDbPond::readFields(OdDbDwgFiler* filer, OdInt32 version, bool legacy)
{
  Params params;
  OdArray<double> pointsDepth;
  OdArray<SPondInnerData> inners;
  std::shared_ptr<kvnOCMaterialManager> materials;
  // A pond not yet in a database borrows the filer's for its meshes.
  OdDbDatabase* db = database() ? database() : filer->database();
  CEntityMeshManager meshes(db);
  // Starts from the pond's present value, as ifc does below, so a record too old to carry the
  // field leaves it as it was.
  kvnFieldEntityUnitTransform units = m_unitTransform;
  CBillOfMaterials bom;
  bom.setPrefix(m_bom.getPrefix());
  std::shared_ptr<kvnSiteEntityIfcData> ifc = m_ifc;
  try
  {
    kvnReadParameters(filer, version, params, parameters());
    const OdInt16 n = filer->rdInt16();
    if (n < 0)
      return eInvalidInput;
    for (OdInt16 i = 0; i < n; ++i)
    {
      pointsDepth.append(filer->rdDouble());
      // Checked on every pass, so a record cut short stops the loop instead of appending values up
      // to the stated count.
      if (filer->filerStatus() != eOk)
        return filer->filerStatus();
    }
    const OdInt16 m = filer->rdInt16();
    if (m < 0 || m > kMaxInners)
      return eInvalidInput;
    for (OdInt16 i = 0; i < m; ++i)
    {
      SPondInnerData inner;
      inner.depth = filer->rdDouble();
      inner.taper = filer->rdDouble();
      inners.append(inner);
    }
    if (filer->rdBool())
    {
      // Read into a fresh manager so that a refused record leaves the held one.
      materials = std::make_shared<kvnOCMaterialManager>();
      if (!materials->dwgInFields(filer))
        return eInvalidInput;
    }
    if (!meshes.dwgInFields(filer))
      return eInvalidInput;
    if (version > 1 && !units.dwgInFields(filer))
      return eInvalidInput;
    if (version > 2)
    {
      const OdResult bomResult = bom.dwgInFields(filer);
      if (bomResult != eOk)
        return bomResult;
    }
    if (version > 3 && !legacy)
    {
      // Until here ifc points at the pond's own data; reading into a duplicate keeps that data
      // intact if the record is refused further down.
      ifc = std::make_shared<kvnSiteEntityIfcData>(*m_ifc);
      ifc->dwgInFields(filer);
      // A copy inside its drawing is a new element; undo, files and other drawings keep the GUID.
      if (!m_restoring && (filer->filerType() == OdDb::kDeepCloneFiler || filer->filerType() == OdDb::kCopyFiler))
        ifc->guid = newIfcData()->guid;
    }
  }
  catch (const OdError& e)
  {
    // An exception carrying eOk still means the read broke off, so it must not be reported as
    // success.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  // The last step that can refuse the read, which is why it comes before the first of the pond's
  // fields below is assigned.
  const OdResult curve = m_prevOutline.takeRead(this);
  if (curve != eOk)
    return curve;
  m_params = params;
  m_pointsDepth = pointsDepth;
  m_inners = inners;
  kvnTakeReadBody(*this, materials, meshes, units);
  m_bom = bom;
  m_ifc = ifc;
  return eOk;
}
