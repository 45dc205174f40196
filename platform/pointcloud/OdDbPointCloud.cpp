/*
 * Keeps scan files attached to a drawing as two kinds of object: a shared definition holding the
 * file's path, and an entity holding a hard pointer to that definition plus a location, scale,
 * rotation and normal. The creation function checks its arguments, finds or adds the definition in
 * a dictionary under the named objects, then fills the entity and appends it. Drawing, extents and
 * transforms go through the one matrix built by placement(), so they agree on where the marker
 * lies. Both readers take a record into locals and assign their members after the last check. Both
 * classes become known when their module is initialised, and the module's factory is registered
 * while the library loads.
 */
#include "OdDbPointCloud.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdDbGeometricEntities.h"
#include "OdGeExtents3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdRxClassTable.h"
#include "OdRxModule.h"

#include <QFileInfo>

#include <cmath>

// The last argument repeats the module name registered at the end of this file; keep the two in
// step, since the name ties the classes to the module that registers them.
ODRX_DEFINE_MEMBERS_EX(OdDbPointCloudDef, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("ACDBPOINTCLOUDDEF"), OD_T("AcDbPointCloudObj"))
ODRX_DEFINE_MEMBERS_EX(OdDbPointCloudEx, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("ACDBPOINTCLOUDEX"), OD_T("AcDbPointCloudObj"))

using OdDbEntityFiling::rdVersion;
using OdDbEntityFiling::status;

namespace
{
// Each record carries its version right after the base class's fields, so the two classes can
// change their layouts independently.
const OdInt16 kDefVersion = 1;
const OdInt16 kExVersion = 1;
// Definitions are looked up under this key in filed drawings too; with another key, those already
// filed would not be found and duplicates would be made.
const OdChar* const kDictionaryName = OD_T("ACAD_POINTCLOUD_DICT");

// Every component is tested, since a single NaN or infinity would spread through the whole
// placement matrix.
bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

// ---- definition ------------------------------------------------------------

OdDbPointCloudDef::OdDbPointCloudDef() = default;

OdString OdDbPointCloudDef::sourceFileName() const
{
  assertReadEnabled();
  return m_path;
}

void OdDbPointCloudDef::setSourceFileName(const OdString& path)
{
  assertWriteEnabled();
  m_path = path;
}

bool OdDbPointCloudDef::isLoaded() const
{
  assertReadEnabled();
  return m_loaded;
}

OdResult OdDbPointCloudDef::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // A refused version ends the reading before the path is touched; the caller gets whatever error
  // the filer then holds.
  if (!rdVersion(pFiler, kDefVersion, OD_T("OdDbPointCloudDef")))
    return status(pFiler);
  const OdString path = pFiler->rdString();
  const bool loaded = pFiler->rdBool();
  // The path and flag mean nothing until the filer confirms that both reads succeeded, so they
  // wait in locals until here.
  if ((res = status(pFiler)) != eOk)
    return res;
  m_path = path;
  // No points are ever loaded here, whatever the record says.
  (void)loaded;
  m_loaded = false;
  return eOk;
}

void OdDbPointCloudDef::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  // The order after the base fields, version, path, flag, is the one dwgInFields() reads; change
  // both together.
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kDefVersion);
  pFiler->wrString(m_path);
  pFiler->wrBool(m_loaded);
}

// Returns the id stored under the key without checking what kind of object it names. Callers open
// it and cast, which is how a foreign object in that place is noticed.
OdDbObjectId OdDbPointCloudDef::dictionaryId(OdDbDatabase* pDb, bool create)
{
  if (!pDb)
    return OdDbObjectId();
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject().get());
  if (pNod.isNull())
    return OdDbObjectId();
  const OdDbObjectId found = pNod->getAt(kDictionaryName);
  if (!found.isNull() || !create)
    return found;
  // The dictionary was opened for reading, which is enough for a lookup; write access is taken
  // just when an entry has to be added.
  pNod->upgradeOpen();
  OdDbDictionaryPtr pDict = OdDbDictionary::createObject();
  return pNod->setAt(kDictionaryName, pDict);
}

// ---- attachment ------------------------------------------------------------

OdDbPointCloudEx::OdDbPointCloudEx() = default;

OdDbObjectId OdDbPointCloudEx::pointCloudDefId() const
{
  assertReadEnabled();
  return m_defId;
}

void OdDbPointCloudEx::setPointCloudDefId(const OdDbObjectId& defId)
{
  assertWriteEnabled();
  m_defId = defId;
}

OdGePoint3d OdDbPointCloudEx::location() const
{
  assertReadEnabled();
  return m_location;
}

void OdDbPointCloudEx::setLocation(const OdGePoint3d& location)
{
  assertWriteEnabled();
  m_location = location;
}

double OdDbPointCloudEx::scale() const
{
  assertReadEnabled();
  return m_scale;
}

OdResult OdDbPointCloudEx::setScale(double scale)
{
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too; isfinite() then stops infinity. The check precedes assertWriteEnabled(), so a refused
  // value leaves the entity untouched.
  if (!(scale > 0.0) || !std::isfinite(scale))
    return eInvalidInput;
  assertWriteEnabled();
  m_scale = scale;
  return eOk;
}

double OdDbPointCloudEx::rotation() const
{
  assertReadEnabled();
  return m_rotation;
}

// In radians and stored as given, without wrapping: a full turn stays a full turn. After
// subTransformBy() the value comes from atan2 and lies between -pi and pi.
void OdDbPointCloudEx::setRotation(double rotation)
{
  assertWriteEnabled();
  m_rotation = rotation;
}

OdGeVector3d OdDbPointCloudEx::normal() const
{
  assertReadEnabled();
  return m_normal;
}

OdResult OdDbPointCloudEx::setNormal(const OdGeVector3d& normal)
{
  if (!finite(normal) || normal.isZeroLength())
    return eInvalidInput;
  assertWriteEnabled();
  // Stored as a unit vector, so that the size of the scan rests in m_scale alone.
  m_normal = normal.normal();
  return eOk;
}

OdGeMatrix3d OdDbPointCloudEx::placement() const
{
  assertReadEnabled();
  // Read from right to left: scale, turn about the scan's own Z, tilt that Z onto the normal, then
  // move. With location (5, 5, 0), scale 2, no rotation and normal Z, the point (1, 1, 1) becomes
  // (2, 2, 2) and then (7, 7, 2).
  return OdGeMatrix3d::translation(m_location.asVector()) * OdGeMatrix3d::planeToWorld(m_normal) *
         OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(m_scale);
}

OdString OdDbPointCloudEx::sourceFileName() const
{
  assertReadEnabled();
  // The cast gives null when the id does not lead to a point-cloud definition, and the path is
  // then reported as empty.
  OdDbPointCloudDefPtr pDef = OdDbPointCloudDef::cast(m_defId.openObject().get());
  return pDef.isNull() ? OdString() : pDef->sourceFileName();
}

OdResult OdDbPointCloudEx::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kExVersion, OD_T("OdDbPointCloudEx")))
    return status(pFiler);
  const OdDbObjectId defId = pFiler->rdHardPointerId();
  const OdGePoint3d location = pFiler->rdPoint3d();
  const double scale = pFiler->rdDouble();
  const double rotation = pFiler->rdDouble();
  const OdGeVector3d normal = pFiler->rdVector3d();
  if ((res = status(pFiler)) != eOk)
    return res;
  // A file's filer has refused numbers that are not finite or lie beyond the drawing's limit.
  if (!(scale > 0.0) || scale > kOdDbMaxCoordinate || normal.isZeroLength())
  {
    pFiler->setError(eInvalidDrawing, OD_T("OdDbPointCloudEx: a placement that is no place"));
    return eInvalidDrawing;
  }
  // A definition already read must be one.
  if (!defId.isNull())
  {
    // The definition may come later in the file than this entity. An id that does not open yet is
    // therefore accepted as it is, and the class is checked just for an object that is already
    // there.
    OdDbObjectPtr pDef = defId.openObject();
    if (!pDef.isNull() && !pDef->isKindOf(OdDbPointCloudDef::desc()))
    {
      pFiler->setError(eInvalidDrawing, OD_T("OdDbPointCloudEx: its definition is no point-cloud definition"));
      return eInvalidDrawing;
    }
  }
  // From here on nothing can fail, so a refused record leaves the former definition and placement
  // complete.
  m_defId = defId;
  m_location = location;
  m_scale = scale;
  m_rotation = rotation;
  // Made a unit once: a unit normal is kept as filed, so the record reads back as it writes.
  m_normal = normal.isUnitLength() ? normal : normal.normal();
  return eOk;
}

void OdDbPointCloudEx::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kExVersion);
  pFiler->wrHardPointerId(m_defId);
  pFiler->wrPoint3d(m_location);
  pFiler->wrDouble(m_scale);
  pFiler->wrDouble(m_rotation);
  pFiler->wrVector3d(m_normal);
}

bool OdDbPointCloudEx::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdGeMatrix3d m = placement();
  const double s = kMarkerSize;
  OdGePoint3d c[8];
  // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (s, 0, s)
  // before the placement is applied.
  for (int i = 0; i < 8; ++i)
    c[i] = m * OdGePoint3d((i & 1) ? s : 0.0, (i & 2) ? s : 0.0, (i & 4) ? s : 0.0);
  // Each pair differs in one bit of the corner number and so follows one axis: first the four
  // edges at z = 0, then the four at z = s, then the four joining them.
  static const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                   {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges)
  {
    const OdGePoint3d line[2] = {c[e[0]], c[e[1]]};
    pWd->geometry().polyline(2, line);
  }
  const OdString path = sourceFileName();
  const OdString name = OdString::fromQString(QFileInfo(path.toQString()).fileName());
  if (!name.isEmpty())
  {
    // The matrix carries the scale into these axes, so both are made unit vectors before they
    // serve as text directions.
    const OdGeVector3d x = m * OdGeVector3d::kXAxis;
    const OdGeVector3d z = (m * OdGeVector3d::kZAxis).normal();
    // The text is not drawn through the matrix, so its height is scaled by hand: 0.2 of the box's
    // edge, or 0.4 drawing units at scale 2. It starts 0.3 of an edge below the box along the
    // scan's own y.
    pWd->geometry().text(m * OdGePoint3d(0.0, -0.3 * s, 0.0), z, x.normal(), 0.2 * s * m_scale, 1.0, 0.0, name);
  }
  return true;
}

OdResult OdDbPointCloudEx::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const OdGeMatrix3d m = placement();
  extents = OdGeExtents3d();
  // All eight corners are needed: once the box is turned or tilted, the images of two opposite
  // corners no longer span it. The corners are numbered as in subWorldDraw().
  for (int i = 0; i < 8; ++i)
    extents.addPoint(m * OdGePoint3d((i & 1) ? kMarkerSize : 0.0, (i & 2) ? kMarkerSize : 0.0,
                                     (i & 4) ? kMarkerSize : 0.0));
  return eOk;
}

OdResult OdDbPointCloudEx::subTransformBy(const OdGeMatrix3d& xform)
{
  // One scale factor and one rotation cannot express a shear or unequal factors, so such a matrix
  // is refused before anything is changed.
  if (!xform.isUniScaledOrtho())
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // The new matrix is taken apart again into the four stored values: its origin is the location,
  // the length of its x axis the scale, its z axis the normal.
  const OdGeMatrix3d m = xform * placement();
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m.getCoordSystem(origin, x, y, z);
  const double scale = x.length();
  if (!(scale > 0.0) || !std::isfinite(scale))
    return eInvalidInput;
  OdGeVector3d normal = z.normal();
  // A mirror keeps the scan right-handed: the normal turns over.
  if (x.crossProduct(y).dotProduct(z) < 0.0)
    normal = -normal;
  // Brings x back into the plane's own axes, where its angle from the X axis is the rotation. For
  // normal Z and x = (0, 6, 0), atan2(6, 0) gives a quarter turn.
  const OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(normal).inverse();
  const OdGeVector3d inPlane = toPlane * x;
  m_location = origin;
  m_scale = scale;
  m_normal = normal;
  m_rotation = std::atan2(inPlane.y, inPlane.x);
  return eOk;
}

// ---- creation --------------------------------------------------------------

OdResult oddbCreatePointCloudExEntity(OdDbBlockTableRecord* pBlock, OdDbPointCloudEx* pEntity, const OdString& path,
                                      const OdGePoint3d& location, double scale, double rotation,
                                      const OdGeVector3d& normal)
{
  // All arguments are checked before the dictionary is asked for, because that request may itself
  // add a dictionary to the drawing.
  if (!pBlock || !pEntity)
    return eNullObjectPointer;
  OdDbDatabase* pDb = pBlock->database();
  if (!pDb)
    return eNoDatabase;
  const QFileInfo file(path.toQString());
  if (path.isEmpty() || !file.isFile())
    return eFileNotFound;
  if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(rotation) || !finite(location) || !finite(normal) ||
      normal.isZeroLength())
    return eInvalidInput;
  // Definitions are matched by comparing path strings, so a relative name has to be made absolute
  // first to match the same file attached by its full path.
  const OdString absolute = OdString::fromQString(file.absoluteFilePath());

  // Something else in the definitions' place is a damaged drawing: refused.
  OdDbDictionaryPtr pDict =
    OdDbDictionary::cast(OdDbPointCloudDef::dictionaryId(pDb, true).openObject(OdDb::kForWrite).get());
  if (pDict.isNull())
    return eNotThatKindOfClass;
  OdDbObjectId defId;
  for (OdDbDictionaryIteratorPtr it = pDict->newIterator(); !it->done(); it->next())
  {
    OdDbPointCloudDefPtr pDef = OdDbPointCloudDef::cast(it->getObject().get());
    if (!pDef.isNull() && pDef->sourceFileName() == absolute)
    {
      defId = it->objectId();
      break;
    }
  }
  if (defId.isNull())
  {
    // A key from the file's name, made free with a number.
    const QString base = file.completeBaseName().isEmpty() ? QStringLiteral("PointCloud") : file.completeBaseName();
    // Files of the same name in different folders need separate keys: the first site.rcs gets
    // "site", the next "site_1", then "site_2". A name such as ".rcs" has no base and starts from
    // "PointCloud".
    OdString key = OdString::fromQString(base);
    for (int n = 1; pDict->has(key); ++n)
      key = OdString::fromQString(base + QStringLiteral("_%1").arg(n));
    OdDbPointCloudDefPtr pDef = OdDbPointCloudDef::createObject();
    pDef->setSourceFileName(absolute);
    // Adding the definition to the dictionary makes it part of the drawing and yields the id that
    // the entity will point to.
    defId = pDict->setAt(key, pDef);
  }
  pEntity->setPointCloudDefId(defId);
  pEntity->setLocation(location);
  // The results of setScale() and setNormal() can be passed over, as their conditions were already
  // tested above.
  pEntity->setScale(scale);
  pEntity->setRotation(rotation);
  pEntity->setNormal(normal);
  pBlock->appendOdDbEntity(pEntity);
  return eOk;
}

// ---- services --------------------------------------------------------------

bool OdRcsFileServices::canReadPoints(const OdString& path, OdString* pReason) const
{
  // The reason is optional, and the answer does not depend on the file: it is not opened or looked
  // for, and just its name without the folder goes into the message.
  if (pReason)
    *pReason = OdString::fromQString(
      QStringLiteral("The points of \"%1\" cannot be read: the scan format has no reader here.")
        .arg(QFileInfo(path.toQString()).fileName()));
  return false;
}

namespace
{
const OdRxClassEntry kPointCloudClasses[] = {ODRX_CLASS_ENTRY(OdDbPointCloudDef), ODRX_CLASS_ENTRY(OdDbPointCloudEx)};

// "AcDbPointCloudObj": the two classes while it is loaded.
class OdDbPointCloudObjModule : public OdRxModule
{
public:
  // Creating or reading these objects needs their classes registered, so the module has to stay
  // loaded as long as such objects exist.
  void initApp() override { odrxInitClasses(kPointCloudClasses); }
  void uninitApp() override { odrxUninitClasses(kPointCloudClasses); }
};

OdRxModule* createPointCloudObjModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdDbPointCloudObjModule>::createModule(moduleName);
}

OdRxModule* createRcsFileServicesModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdRcsFileServices>::createModule(moduleName);
}

// The comma turns the void call into a value, so the registration runs as part of initialising
// this constant when the library loads.
const bool g_registered = (odPointCloudRegisterModules(), true);
} // namespace

void odPointCloudRegisterModules()
{
  // Just the names and factories are handed over here; the module objects are made when a factory
  // is called.
  odrxRegisterBuiltInModule(OD_T("AcDbPointCloudObj"), &createPointCloudObjModule);
  odrxRegisterBuiltInModule(OD_T("RcsFileServices"), &createRcsFileServicesModule);
}
