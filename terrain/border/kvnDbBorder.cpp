#include "kvnDbBorder.h"

#include "CMeshBuilderCollector.h"
#include "kvnDbAreaFill.h"
#include "kvnDbBuilding.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnDbCurb.h"
#include "kvnDbFence.h"
#include "kvnDbHedge.h"
#include "kvnDbLinearFill.h"
#include "kvnDbPond.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnDbSwimPool.h"
#include "kvnDbXZone.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnLogElapsed.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QUuid>

#include <vector>

ODRX_DEFINE_MEMBERS_EX(kvnDbBorder, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbBorder"), OD_T("kvnDbBorder"))

namespace {

const OdChar* const kMainBorderKey = OD_T("DbMainBorderId");

// The open suspensions of the process, oldest first.
std::vector<OdString>& transactions()
{
  static std::vector<OdString> codes;
  return codes;
}

// The "DbMainBorderId" field, null when there is none or the entry is of another class.
OdDbFieldPtr mainBorderField(OdDbDatabase* pDb, OdDb::OpenMode mode, bool* otherClass = nullptr)
{
  if (otherClass)
    *otherClass = false;
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject(OdDb::kForRead).get());
  if (pNod.isNull())
    return OdDbFieldPtr();
  const OdDbObjectId id = pNod->getAt(kMainBorderKey);
  if (id.isNull())
    return OdDbFieldPtr();
  OdDbObjectPtr pObject = id.openObject(mode);
  OdDbFieldPtr pField = OdDbField::cast(pObject.get());
  if (otherClass && !pObject.isNull() && pField.isNull())
    *otherClass = true;
  return pField;
}

kvnDbBorderPtr openMainBorder(OdDbDatabase* pDb, OdDb::OpenMode mode)
{
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb);
  if (id.isNull())
    return kvnDbBorderPtr();
  return kvnDbBorder::cast(id.openObject(mode).get());
}

bool isOneOf(const OdDbObject* pObject, std::initializer_list<OdRxClass*> classes)
{
  for (OdRxClass* cls : classes)
    if (cls && pObject->isKindOf(cls))
      return true;
  return false;
}

void warn(const QString& title, const QString& text)
{
  if (IkvnApplication* app = getApplication())
    app->messageBox(title, text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
  else
    qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

} // namespace

kvnDbBorder::kvnDbBorder()
{
  m_bom.setPrefix(OdString::fromQString(QObject::tr("Terrain")));
  setAllowGripsMoveZ(true);
}

kvnDbBorder::~kvnDbBorder() = default;

// ---- Main border record

OdDbObjectId kvnDbBorder::getMainBorderId(OdDbDatabase* pDb)
{
  IkvnApplication* app = getApplication();
  if (!pDb || !app)
    return OdDbObjectId();
  try {
    OdDbFieldPtr pField = mainBorderField(pDb, OdDb::kForRead);
    if (pField.isNull())
      return OdDbObjectId();
    const QString reference = app->toQString(pField->getFieldCode(OdDbField::kTextField));
    if (reference.isEmpty())
      return OdDbObjectId();
    const OdDbObjectId id = app->objectIdFromReference(reference, pDb);
    return id.isErased() ? OdDbObjectId() : id;
  } catch (const OdError&) {
    return OdDbObjectId();
  }
}

void kvnDbBorder::setMainBorderId(OdDbDatabase* pDb, const OdDbObjectId& id)
{
  IkvnApplication* app = getApplication();
  if (!pDb || !app)
    return;
  bool otherClass = false;
  OdDbFieldPtr pField = mainBorderField(pDb, OdDb::kForWrite, &otherClass);
  if (otherClass) {
    // Someone else's entry under our key: left alone, and said so.
    warn(QStringLiteral("kvnDbBorder"), QObject::tr("The drawing's \"DbMainBorderId\" entry is not a field; the main border is not recorded."));
    return;
  }
  const bool added = pField.isNull();
  if (added)
    pField = OdDbField::createObject();
  pField->setFieldCode(app->toOdString(id.isNull() ? QString() : app->objectReference(id)), OdDbField::kTextField);
  if (added) {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    pNod->setAt(kMainBorderKey, pField);
  }
}

void kvnDbBorder::resetMainBorderId(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  OdDbFieldPtr pField = mainBorderField(pDb, OdDb::kForWrite);
  if (!pField.isNull())
    pField->setFieldCode(OdString(), OdDbField::kTextField);
}

bool kvnDbBorder::RebuildMainBorder(OdDbDatabase* pDb, const OdDbObjectId& trigger, bool refine)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (pBorder.isNull())
    return false;
  pBorder->BuildTerrain(trigger, refine);
  return true;
}

// ---- Session

void kvnDbBorder::createReactor()
{
  const OdDbObjectId id = objectId();
  if (id.isNull() || !database())
    return;
  OdDbDatabase* pDb = database();
  const OdDbObjectId main = getMainBorderId(pDb);
  if (main.isNull() || main.isErased())
    setMainBorderId(pDb, id);
  if (!m_terrainSession.isNull())
    return;
  m_terrainSession = kvnDbTerrainSession::createObject();
  m_terrainSession->init(id);
  // Attached also in a drawing that has no file name yet, so objects added
  // before its first save are tracked too.
  pDb->addReactor(m_terrainSession.get());
}

void kvnDbBorder::removeReactor()
{
  if (objectId().isNull() || m_terrainSession.isNull() || !database())
    return;
  if (getMainBorderId(database()) != objectId())
    return;
  database()->removeReactor(m_terrainSession.get());
  resetMainBorderId(database());
}

void kvnDbBorder::AddToReactorList(OdDbDatabase* pDb, OdDbStub* id)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (!pBorder.isNull() && !pBorder->m_terrainSession.isNull())
    pBorder->m_terrainSession->track(id);
}

void kvnDbBorder::RemoveFromReactorList(OdDbDatabase* pDb, OdDbStub* id, bool rebuild)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (pBorder.isNull() || pBorder->m_terrainSession.isNull() || !pBorder->m_terrainSession->isTracked(id))
    return;
  pBorder->m_terrainSession->untrack(id);
  if (rebuild)
    pBorder->BuildTerrain(OdDbObjectId(id), false);
}

void kvnDbBorder::addEntityNoChecks(OdDbDatabase* pDb, const OdDbObject* pObject)
{
  if (!m_terrainSession.isNull())
    m_terrainSession->objectAppended(pDb, pObject);
}

void kvnDbBorder::removeEntityNoChecks(OdDbDatabase* pDb, const OdDbObject* pObject)
{
  if (!m_terrainSession.isNull())
    m_terrainSession->objectErased(pDb, pObject, true);
}

void kvnDbBorder::SendObjectModifiedToReactor(OdDbDatabase* pDb, const OdDbObject* pObject)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (!pBorder.isNull() && !pBorder->m_terrainSession.isNull())
    pBorder->m_terrainSession->objectModified(pDb, pObject);
}

// ---- Update list

void kvnDbBorder::AddToUpdateList(const OdDbObjectId& id)
{
  assertWriteEnabled();
  if (!id.isNull() && !m_updateList.contains(id))
    m_updateList.push_back(id);
}

void kvnDbBorder::RemoveFromUpdateList(const OdDbObjectId& id)
{
  assertWriteEnabled();
  m_updateList.remove(id);
}

void kvnDbBorder::StaticAddToUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (!pBorder.isNull())
    pBorder->AddToUpdateList(id);
}

void kvnDbBorder::StaticRemoveFromUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (!pBorder.isNull())
    pBorder->RemoveFromUpdateList(id);
}

void kvnDbBorder::UpdateAllEntityLinked(const OdDbObjectId& trigger)
{
  assertWriteEnabled();
  bool triggerDecision = true;
  if (trigger.isValid() && !trigger.isErased()) {
    OdDbObjectPtr pTrigger = trigger.openObject(OdDb::kForRead);
    if (pTrigger.isNull() ||
        isOneOf(pTrigger.get(), {kvnDbAreaFill::desc(), kvnDbLinearFill::desc(), kvnDbCurb::desc(), kvnDbHedge::desc()}))
      triggerDecision = false;
  }
  OdDbDatabase* pDb = database();
  LockUpdateReactor(pDb);
  IkvnApplication* app = getApplication();
  IkvnConsole* console = getConsole();
  for (int i = static_cast<int>(m_updateList.size()) - 1; i >= 0; --i) {
    const OdDbObjectId id = m_updateList[static_cast<unsigned int>(i)];
    if (!id.isValid() || id.isErased()) {
      m_updateList.removeAt(static_cast<unsigned int>(i));
      continue;
    }
    OdDbObjectPtr pEntry = id.openObject(OdDb::kForRead);
    if (pEntry.isNull())
      continue;
    // Each entry decides on its own: fences, curbs and area fills by their
    // own test (neutral until their classes answer it), the others by the trigger.
    bool decision = triggerDecision;
    if (isOneOf(pEntry.get(), {kvnDbFence::desc(), kvnDbCurb::desc(), kvnDbAreaFill::desc()}))
      decision = false;
    pEntry.release();
    if (decision && console && app)
      console->runMacro(QStringLiteral("InvalidateEntity ") + app->objectReference(id), false, pDb);
  }
  UnlockUpdateReactor(pDb, true);
}

// ---- Suspension brackets

bool kvnDbBorder::suspendReactor(OdDbDatabase* pDb, const OdString& prefix, OdString& code)
{
  if (!pDb || prefix.isEmpty())
    return false;
  code = prefix + OD_T("_") + OdString::fromQString(QUuid::createUuid().toString(QUuid::WithBraces));
  transactions().push_back(code);
  return true;
}

bool kvnDbBorder::resumeReactor(OdDbDatabase* pDb, const OdString& code, bool noBuild)
{
  if (!pDb)
    return false;
  std::vector<OdString>& codes = transactions();
  if (codes.empty())
    return false;
  if (codes.back() != code) {
    warn(QStringLiteral("kvnDbBorder"), QObject::tr("Expected resumeReactor with code %1 but %2 was found!")
                                          .arg(codes.back().toQString(), code.toQString()));
    // The given code leaves the stack where it is, so the stack still empties
    // once the inner code is resumed.
    for (auto it = codes.begin(); it != codes.end(); ++it)
      if (*it == code) {
        codes.erase(it);
        break;
      }
    return false;
  }
  codes.pop_back();
  if (codes.empty()) {
    kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForRead);
    if (!pBorder.isNull() && !pBorder->m_terrainSession.isNull() && pBorder->m_terrainSession->pendingChanges() > 0 &&
        !noBuild)
      pBorder->m_terrainSession->queueTerrainBuild(pDb, OdDbObjectId());
  }
  return true;
}

bool kvnDbBorder::doesHavePendingTransactions() { return !transactions().empty(); }

int kvnDbBorder::getTransactionsCount() { return static_cast<int>(transactions().size()); }

void kvnDbBorder::LockUpdateReactor(OdDbDatabase* pDb)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForRead);
  if (!pBorder.isNull() && !pBorder->m_terrainSession.isNull())
    pBorder->m_terrainSession->lock();
}

void kvnDbBorder::UnlockUpdateReactor(OdDbDatabase* pDb, bool noBuild)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForRead);
  if (!pBorder.isNull() && !pBorder->m_terrainSession.isNull())
    pBorder->m_terrainSession->unlock(pDb, noBuild);
}

// ---- Queries

bool kvnDbBorder::getElevation(double x, double y, double& z, bool useBase) const
{
  assertReadEnabled();
  const TMeshBuilder& mesh =
    useBase && m_baseSurfaceBuilder.triangleCount() > 0 ? m_baseSurfaceBuilder : m_terrainBuilder;
  double found = 0.0;
  if (!mesh.zAt(OdGePoint3d(x, y, 0.0), found))
    return false;
  z = found;
  return true;
}

bool kvnDbBorder::getElevationProfile(const TPolyline& path, TPolyline& profile, bool useBase) const
{
  assertReadEnabled();
  const TMeshBuilder& mesh =
    useBase && m_baseSurfaceBuilder.triangleCount() > 0 ? m_baseSurfaceBuilder : m_terrainBuilder;
  profile.clear();
  mesh.drape(path, profile);
  return profile.vertexCount() > 0;
}

bool kvnDbBorder::isRelatedToTerrain(const OdDbObjectId& id)
{
  OdDbObjectPtr pObject = id.openObject(OdDb::kForRead);
  if (pObject.isNull())
    return false;
  return isOneOf(pObject.get(), {kvnDbConstrainCurve::desc(), kvnDbContourLine::desc(), kvnDbSwimPool::desc(),
                                 kvnDbPond::desc(), kvnDbRoad::desc(), kvnDbRoadJunction::desc(), kvnDbAreaFill::desc(),
                                 kvnDbXZone::desc()});
}

// ---- Build

void kvnDbBorder::BuildTerrain(const OdDbObjectId& trigger, bool refine)
{
  assertWriteEnabled();
  QElapsedTimer timer;
  timer.start();
  IkvnApplication* app = getApplication();
  if (app)
    app->suspendRenderSessions();
  createReactor();
  bool built = false;
  if (!m_terrainSession.isNull()) {
    m_building = true;
    OdDbDatabase* pDb = database();
    TMeshBuilder terrain;
    TMeshBuilder base;
    try {
      CMeshBuilderCollector collector(&terrain);
      if (!collector.setBorder(this, true))
        throw OdError(eInvalidInput, OD_T("the border's outline cannot be converted"));
      collector.clipEdgesToHoles(-kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0));
      collector.addEdgeVertices();
      collector.buildMesh(&base, false);
      collector.resolveEdgeVertices();
      if (refine) {
        // The grid spans the trimmed terrain, not the enclosing vertices of the triangulation.
        terrain.compact();
        collector.refineWithGrid(kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0), false);
        collector.resolveEdgeVertices();
      }
      terrain.removeDegenerateTriangles();
      terrain.buildEdges();
      terrain.computeNormals();
      base.buildEdges();
      if (terrain.triangleCount() == 0)
        throw OdError(eInvalidInput, OD_T("the outline gives no triangle"));
      m_terrainBuilder.reset();
      m_terrainBuilder.append(&terrain, true);
      m_baseSurfaceBuilder.reset();
      m_baseSurfaceBuilder.append(&base, true);
      m_bom.clearRows();
      m_bom.assignNewId(pDb);
      m_bom.addRow(OdString::fromQString(QObject::tr("Area")), kBomArea, m_terrainBuilder.surfaceArea());
      built = true;
    } catch (const OdError& error) {
      if (IkvnConsole* console = getConsole())
        console->printLine(OdString::fromQString(QObject::tr("Terrain build failed: %1").arg(error.description().toQString())), 0);
    } catch (const std::exception& error) {
      if (IkvnConsole* console = getConsole())
        console->printLine(OdString::fromQString(QObject::tr("Terrain build failed: %1").arg(QString::fromLocal8Bit(error.what()))), 0);
    }
    m_building = false;
  }
  if (built && !refine)
    UpdateAllEntityLinked(trigger);
  if (app)
    app->resumeRenderSessions();
  logElapsed(QStringLiteral("Terrain"), static_cast<int>(timer.elapsed()));
}

bool kvnDbBorder::writeTriangleLogByPoint2d(const QString& path, const tagT_POINT2D& point) const
{
  assertReadEnabled();
  return m_terrainBuilder.dumpTrianglesAt(path, point);
}

const CBillOfMaterials& kvnDbBorder::getBOMForRead() const
{
  assertReadEnabled();
  return m_bom;
}

CBillOfMaterials& kvnDbBorder::getBOMForWrite()
{
  assertWriteEnabled();
  return m_bom;
}
