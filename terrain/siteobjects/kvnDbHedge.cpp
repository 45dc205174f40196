/*
 * Keeps a hedge entity's parameters, lofted body, spawner link and BIM identity in step through
 * edits, moves, copies and filing. Parameter setters and the entity overrides change the record,
 * and BuildHedge turns it into meshes through the loft machinery of the base class, which takes
 * its section from setUpLoft. One parameter table drives unit conversion, the dictionary, writing
 * and reading, so those four share the same fields and order. Reading fills local records first
 * and assigns the members only once the checks have passed.
 */
#include "kvnDbHedge.h"
#include "kvnBorderReactorPause.h"
#include "kvnSpawnerLink.h"

#include "kvnCloneIntoOtherDrawing.h"

#include "IkvnPropSystem.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbSelectionSet.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "ThruSectionsAlgo.h"
#include "TPolyline.h"
#include "kvnDbBorder.h"
#include "kvnSiteBimProduct.h"
#include "kvnSiteBimWall.h"
#include "kvnSiteConsolePost.h"
#include "kvnSiteEntityIfcMembers.h"
#include "kvnDbPolyMesh.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteObjectPath.h"
#include "kvnTerrainPages.h"

#include <QElapsedTimer>
#include <QObject>

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbHedge, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

using kvn::siteobjects::printLine;

// ---- parameters

void SHedgeParameters::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, *this, kvnHedgeParameters());
}

void SHedgeParameters::validate(OdDbDatabase* db)
{
  kvnValidateSectionLengths(*this, db);
  cornerParam = kvn::siteobjects::clampPercent(cornerParam);
  side = validSide(side, kRight);
  cornerType = validCornerType(cornerType);
}

// Compares the doubles exactly, with no tolerance, so a length that went through a unit conversion
// and back may count as different. A field added to the record has to be added here too, or a
// change to it goes unnoticed.
bool SHedgeParameters::operator==(const SHedgeParameters& o) const
{
  return width == o.width && height == o.height && cornerParam == o.cornerParam &&
         cornerMaxWidth == o.cornerMaxWidth && closureRevol == o.closureRevol && cornerType == o.cornerType &&
         side == o.side;
}

// ---- the hedge

kvnDbHedge::kvnDbHedge() : kvnSiteEntityIfcOf(OD_T("hedge"), OD_T("Hedge"))
{
  m_bom.setPrefix(OdString::fromQString(QObject::tr("Hedge")));
}

kvnDbHedge::~kvnDbHedge() = default;

SHedgeParameters kvnDbHedge::getParams() const
{
  assertReadEnabled();
  return m_params;
}

// Only the corner percent is limited here: 130 is stored as 100, while widths and heights are
// taken as given, so callers run validate() first when the values come from outside. Without
// rebuild the meshes still show the old parameters until the next build.
void kvnDbHedge::setParams(const SHedgeParameters& params, bool rebuild)
{
  assertWriteEnabled();
  m_params = params;
  m_params.cornerParam = kvn::siteobjects::clampPercent(m_params.cornerParam);
  if (rebuild)
    UpdateHedge();
}

double kvnDbHedge::getTotalHedgeHeight() const
{
  assertReadEnabled();
  return m_params.height;
}

void kvnDbHedge::UpdateHedge() { BuildHedge(); }
void kvnDbHedge::invalidateHedge() { BuildHedge(); }

QString kvnDbHedge::getIniSectionName() { return QStringLiteral("kvnDbHedge"); }

std::shared_ptr<kvnOCMaterialManager> kvnDbHedge::createMaterialManager(OdDbDatabase* db)
{
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("Hedge"), QObject::tr("Hedge"), QStringLiteral("Leafs_01"), QStringLiteral("Hedge/body")},
  };
  return kvnOCMaterialManager::createMaterialManager(db, getIniSectionName(), defaults);
}

bool kvnDbHedge::CheckIsHedgeByGsMarker(OdGsMarker marker) const { return isBodyMarker(marker); }

void kvnDbHedge::setSpawnerId(const OdDbObjectId& id)
{
  assertWriteEnabled();
  m_spawnerId = id;
}

void kvnDbHedge::createSpawner()
{
  assertWriteEnabled();
  // The pointer opened for this test is a temporary that is released before createFor runs, so the
  // spawner is not held open meanwhile. An id that no longer opens a spawner is replaced.
  if (getSpawnerPtr().isNull())
    m_spawnerId = kvnSpawnerLink::createFor(this);
}

void kvnDbHedge::deleteSpawner()
{
  assertWriteEnabled();
  // The id is cleared only when the erase reports success; otherwise the link stays as it was.
  if (kvnSpawnerLink::erase(m_spawnerId, objectId()))
    m_spawnerId = OdDbObjectId();
}

kvnDbAssetsSpawnerPtr kvnDbHedge::getSpawnerPtr() const
{
  assertReadEnabled();
  return kvnSpawnerLink::openForWrite(m_spawnerId, objectId());
}

// ---- build

void kvnDbHedge::setUpLoft(ThruSectionsAlgo& loft) const
{
  const SHedgeParameters& p = m_params;
  loft.setWidth(p.width);
  loft.setHeight(p.height);
  loft.setSide(p.side);
  loft.setPiecewise(true);
  loft.setSolid(false);
  // Corners 0 and 1 stay sharp whatever the parameters say; only corners 2 and 3, the top ones,
  // take the chosen type and percent.
  loft.setCornerType(0, SHedgeParameters::kSharp);
  loft.setCornerParam(0, 0.0);
  loft.setCornerType(1, SHedgeParameters::kSharp);
  loft.setCornerParam(1, 0.0);
  loft.setCornerType(2, p.cornerType);
  loft.setCornerParam(2, p.cornerParam);
  loft.setCornerType(3, p.cornerType);
  loft.setCornerParam(3, p.cornerParam);
  // Half-round ends win over the corner type. Otherwise the ends follow the corner type, held to
  // 0-2 so that it can never select mode 3 by itself.
  loft.setEndCapMode(p.closureRevol ? 3 : std::min(2, std::max(0, int(p.cornerType))));
  // The added 11 keeps the cap from shrinking to nothing at 0 percent. With width 0.5, height 2
  // and 10 percent: 0.48 * 0.5 * 21 / 100 = 0.0504.
  loft.setEndCapSize(0.48 * std::min(p.width, p.height) * (p.cornerParam + 11.0) / 100.0);
  // The limit is what the corner max width leaves beyond the width, 0.575 - 0.5 = 0.075 with the
  // defaults, and 0 when the hedge is wider than that maximum.
  loft.setCornerLimit(true, std::max(0.0, p.cornerMaxWidth - p.width));
}

void kvnDbHedge::BuildHedge()
{
  TPolyline path;
  buildLofted(OD_T("kvnDbHedge::BuildHedge"), QStringLiteral("Hedge"),
              QObject::tr("kvnDbHedge: the build failed (%1); the hedge keeps its previous body"), path);
}

// ---- dictionary and copies

const QMap<QString, QVariant>& kvnDbHedge::getParametersDictionary() const
{
  return parametersDictionary(QStringLiteral("Hedge"), m_params, kvnHedgeParameters());
}

void kvnDbHedge::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  // Starting from a copy of the current record lets keys absent from the dictionary keep their
  // values. No build is started here.
  SHedgeParameters p = m_params;
  kvnTakeParameters(values, p, kvnHedgeParameters());
  // A zero width would make the hedge vanish without a word: the record keeps its limits.
  p.validate(database());
  m_params = p;
}

// ---- picking, materials and sub-entities

OdResult kvnDbHedge::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (res != eOk)
    return res;
  // The lengths must follow when the transform changes the drawing's unit, or the next build would
  // use old numbers in the new unit.
  if (OdDbDatabase* db = database())
    if (m_unitTransform.ODAUnitChanged(db))
    {
      m_params.convertUnits(m_unitTransform);
      m_bom.convertUnits(m_unitTransform);
    }
  // The body follows at once; the rebuild drapes it again at the new place.
  m_meshManager.subTransformBy(xform);
  // The rebuild is posted as a command instead of being run inside the transform, and only for a
  // hedge that has an object id.
  if (objectId().isValid())
  {
    refreshSplinePrevParams();
    kvnPostObjectCommand(*this, QStringLiteral("InvalidateEntity "));
  }
  refreshSplinePrevParams();
  return res;
}

void kvnDbHedge::setOwnerId(OdDbObjectId ownerId)
{
  // A refusal ends the call before the parent's setOwnerId, so neither the BIM product nor the IFC
  // side hears of the owner.
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  kvnRegisterSiteBimProduct(*this, *this, ownerId, kvnTerrainTr(QObject::tr("Hedge")));
  ifcOwnerChanged(ownerId);
}

void kvnDbHedge::closing(OdDbDatabase* db)
{
  // Closing during a drawing load is not reported, so loading does not count as an edit.
  if (db && !db->isDatabaseLoading())
    ifcClosed(isUndoing());
}

OdResult kvnDbHedge::subErase(bool erasing)
{
  // The base class erases first; its result is handed on with the direction, as erasing false
  // means the hedge is being restored.
  return ifcAfterErase(kvnLoftedSplineEntity::subErase(erasing), erasing);
}

kvnSiteEntityIfcMembers::Texts kvnDbHedge::ifcTexts() const
{
  return Texts{OdAnsiString(kvn::bim::getGloballyUniqueIdAsOdString(getGlobalId())), getName(), getDescription(),
               OD_T("Hedge"), OD_T("KVNHEDGE")};
}

// ---- filing

void kvnDbHedge::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  // The callback writes the body at its own place in the table, between the height and the corner
  // percent. Its three parts must keep the order in which readLoftedFields takes them.
  kvnWriteParameters(filer, m_params, kvnHedgeParameters(), [&](const kvnHedgeParameter&) {
    dwgOutLoftedFields(filer);
    kvnADbBimWall::dwgOutFieldsHelper(filer);
    // A file keeps the link only while it names the hedge's spawner.
    filer->wrSoftPointerId(filer->filerType() == OdDb::kFileFiler ? kvnSpawnerLink::filedId(m_spawnerId, objectId())
                                                                  : m_spawnerId);
  });
}

OdResult kvnDbHedge::readLoftedFields(OdDbDwgFiler* filer, OdInt32 version)
{
  SHedgeParameters p;
  OdDbDatabase* db = database() ? database() : filer->database();
  kvnLoftedSplineFields fields(db);
  kvnSiteBimWallFields bim(db);
  // Seeded from the current BIM record, so whatever the filer does not supply keeps its present
  // value when the record is assigned back.
  static_cast<kvnADbBimWall&>(bim) = *this;
  OdDbObjectId spawner;
  try
  {
    OdResult body = eOk;
    kvnReadParameters(filer, version, p, kvnHedgeParameters(), [&](const kvnHedgeParameter&) {
      body = dwgInLoftedFields(filer, fields);
      if (body == eOk)
        body = bim.dwgInFieldsHelper(filer);
      if (body != eOk)
        return false;
      if (version >= 5)
        spawner = filer->rdSoftPointerId();
      else if (version >= 2)
      {
        // Versions 2 to 4 hold a plain handle, looked up without creating an entry; a handle
        // unknown to the drawing leaves no spawner.
        const OdDbHandle handle = filer->rdDbHandle();
        if (!handle.isNull() && db)
          spawner = db->getOdDbObjectId(handle, false);
      }
      return true;
    });
    if (body != eOk)
      return body;
  }
  catch (const OdError& e)
  {
    // An exception must never be returned as success, even when it carries eOk.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  // NaN would slip through ordinary range comparisons, so non-finite numbers are refused before
  // any member is touched.
  if (!std::isfinite(p.width) || !std::isfinite(p.height) || !std::isfinite(p.cornerMaxWidth) ||
      !std::isfinite(p.cornerParam))
    return eInvalidInput;
  // A copy inside its drawing is a new element; file, undo and other drawings keep the identity.
  if (filer->filerType() == OdDb::kDeepCloneFiler || filer->filerType() == OdDb::kCopyFiler)
    bim.setGlobalId(kvn::bim::generateGloballyUniqueId());
  m_params = p;
  takeLoftedFields(fields);
  static_cast<kvnADbBimWall&>(*this) = bim;
  // Version 1 data holds no spawner, so the present link is left alone.
  if (version >= 2)
    m_spawnerId = spawner;
  return eOk;
}
