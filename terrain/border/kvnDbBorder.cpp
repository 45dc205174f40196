/*
 * Turns a closed spline outline into a terrain mesh, with the drawing's tracked objects cutting
 * and shaping it, and files, draws and edits the result. One border per drawing is recorded as the
 * main one in a field of the named objects dictionary, and the static helpers reach their border
 * through that record. A session object, attached as database reactor by createReactor, holds the
 * ids of the tracked objects. Changes arrive through that session, a setter or subClose, and end
 * in BuildTerrain, which runs buildMeshes once or twice and then updates the objects that depend
 * on the terrain. Suspension codes form a process-wide stack that must be resumed innermost first.
 * Filing writes the parent's fields, a version number and then the rows of borderRows in their
 * order.
 */
#include "kvnDbBorder.h"
#include "kvnSiteBuildHold.h"
#include "OdDbXRefMan.h"
#include "kvnBorderTrackedPass.h"
#include "kvnSpawnerLink.h"
#include "kvnReadOrKeep.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteParameterTable.h"

#include "CMeshBuilderCollector.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnDbPolyMesh.h"
#include "kvnDrawingEntities.h"
#include "kvnDbVersion.h"
#include "kvnLogElapsed.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnTextureSpace.h"
#include "kvnTextureSpaceSurround.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnIRoadJoinPoints.h"
#include "kvnSiteKinds.h"
#include "kvnSiteScaffold.h"

#include "IkvnDrawingIdentity.h"
#include "kvnConversions.h"
#include "IkvnConsole.h"

#include "IkvnViewSystem.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbFiler.h"
#include "OdGiWorldDraw.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "IkvnBlocks.h"
#include "IkvnGraphics.h"
#include "IkvnMessages.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

ODRX_DEFINE_MEMBERS_EX(kvnDbBorder, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbBorder"), OD_T("kvnDbBorder"))

namespace {

// Drawings store the main border under this key, so a changed text would no longer find the entry
// in drawings already saved.
const OdChar* const kMainBorderKey = OD_T("DbMainBorderId");

// The open suspensions of the process, oldest first.
std::vector<OdString>& transactions()
{
  // One list serves every open drawing: a code is pushed without its database, and the stack is
  // empty only when all drawings have resumed.
  static std::vector<OdString> codes;
  return codes;
}

// The "DbMainBorderId" field, null when there is none or the entry is of another class.
OdDbFieldPtr mainBorderField(OdDbDatabase* pDb, OdDb::OpenMode mode, bool* otherClass = nullptr)
{
  // Cleared before the first early return, so a caller reads false unless an entry of another
  // class was really found.
  if (otherClass)
    *otherClass = false;
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject(OdDb::kForRead).get());
  if (pNod.isNull())
    return OdDbFieldPtr();
  const OdDbObjectId id = pNod->getAt(kMainBorderKey);
  if (id.isNull())
    return OdDbFieldPtr();
  // The object and its cast are kept apart: an object without a field means a foreign entry, while
  // no object at all means it could not be opened.
  OdDbObjectPtr pObject = id.openObject(mode);
  OdDbFieldPtr pField = OdDbField::cast(pObject.get());
  if (otherClass && !pObject.isNull() && pField.isNull())
    *otherClass = true;
  return pField;
}

// Null covers a drawing without a record, an erased border and an object of another class, so
// callers test just the pointer. The caller's mode is passed on, and a border opened for write
// stays so until the pointer is released.
kvnDbBorderPtr openMainBorder(OdDbDatabase* pDb, OdDb::OpenMode mode)
{
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb);
  if (id.isNull())
    return kvnDbBorderPtr();
  return kvnDbBorder::cast(id.openObject(mode).get());
}

// True at the first class that matches, derived classes included; a null class pointer in the list
// is passed over.
bool isOneOf(const OdDbObject* pObject, std::initializer_list<OdRxClass*> classes)
{
  for (OdRxClass* cls : classes)
    if (cls && pObject->isKindOf(cls))
      return true;
  return false;
}

// Twice the signed area of the triangle o, a, b in plan, positive when b lies to the left of the
// direction from o to a. With o (0,0), a (1,0) and b (0,1) it gives 1 * 1 - 0 * 0 = 1; heights
// play no part.
double cross(const OdGePoint3d& o, const OdGePoint3d& a, const OdGePoint3d& b)
{
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Segments a-b and c-d cross in plan at a point inside both. A point within
// the rounding of the coordinates' size from the other line lies on it: no
// crossing (collinear samples of one side, whatever the unit).
bool segmentsCross(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d)
{
  // The largest coordinate sets the scale of the rounding; the tiny last entry keeps the scale
  // above zero when all the points lie at the origin.
  const double size = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), std::fabs(c.x),
                                std::fabs(c.y), std::fabs(d.x), std::fabs(d.y), 1e-300});
  // For coordinates around 500000 this is a distance of 5e-7.
  const double near = 1e-12 * size;
  const double ab = a.distanceTo(b), cd = c.distanceTo(d);
  const auto side = [](double v, double tol) { return v > tol ? 1 : (v < -tol ? -1 : 0); };
  // A cross product is the distance from the line times the segment's length, so the tolerance is
  // multiplied by that length too. With near 5e-7 and a segment 10 long, values within 5e-6 count
  // as lying on the line.
  const int s1 = side(cross(c, d, a), near * cd), s2 = side(cross(c, d, b), near * cd);
  const int s3 = side(cross(a, b, c), near * ab), s4 = side(cross(a, b, d), near * ab);
  // Each segment must have its ends on opposite sides of the other, giving products of -1. An end
  // on the line gives 0 and so no crossing, which also covers segments that merely touch.
  return s1 * s2 < 0 && s3 * s4 < 0;
}

// The closed outline, sampled along its parameter, crosses itself in plan.
// Validation runs once per created border, so pairs are tested directly.
bool outlineCrossesItself(const OdDbSpline* spline)
{
  double start = 0.0, end = 0.0;
  // An outline whose parameter range cannot be read, or is empty, counts as crossing, so validate
  // refuses it.
  if (spline->getStartParam(start) != eOk || spline->getEndParam(end) != eOk || !(end > start))
    return true;
  // Sixteen samples for each control point: nine points give 144, and the floor of 64 matters
  // below four. Dividing by the count leaves out the end parameter, which on a closed curve
  // repeats the start point.
  const int samples = std::max(64, 16 * spline->numControlPoints());
  std::vector<OdGePoint3d> points;
  for (int i = 0; i < samples; ++i) {
    OdGePoint3d p;
    if (spline->getPointAtParam(start + (end - start) * i / samples, p) == eOk)
      points.push_back(p);
  }
  const size_t n = points.size();
  // Starting at i + 2 skips the neighbouring segment, which shares a point with segment i. The
  // work grows with the square of the samples: 144 of them make 10152 pairs.
  for (size_t i = 0; i < n; ++i)
    for (size_t k = i + 2; k < n; ++k) {
      if (i == 0 && k == n - 1)
        continue; // the closing segment meets the first
      if (segmentsCross(points[i], points[(i + 1) % n], points[k], points[(k + 1) % n]))
        return true;
    }
  return false;
}

// Without a message service the text goes to Qt's warning log, so callers need not check for a
// user interface.
void warn(const QString& title, const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(title, text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
  else
    qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

} // namespace

namespace {

using Row = kvnSiteParameter<kvnBorderParams>;

// The border's parameters in their filed order after its version word, the
// parts the record files by hand at their rows: the meshes and lists (the
// "built" part, as far as the version holds it), the spawner's handle (from
// version 7), the surround (from 9; older records clear it) and the IFC
// record (13). A row the version lacks keeps its value, but for the surround's
// switches, false before 9. The auto build is in the dictionary.
const std::array<Row, 10>& borderRows()
{
  using P = kvnBorderParams;
  // A row's place is its place in the filed record, so moving one breaks the reading of saved
  // drawings. The names of the "elsewhere" rows are matched as text in writeParams and readParams,
  // where one that matches no branch is treated as the IFC record; a new row of that sort needs
  // its own branch in both.
  static const std::array<Row, 10> table = {
    Row::choice8("LineSource", &P::lineSource),
    Row::elsewhere("Built"),
    Row::boolean("AutoBuild", &P::autoBuild).sinceVersionKept(7).publishAsGiven(),
    Row::elsewhere("Spawner").sinceVersionKept(7),
    Row::boolean("UseSurroundMaterial", &P::useSurroundMaterial).sinceVersion(9, 0.0),
    Row::boolean("CreatedBySurroundFile", &P::createdBySurroundFile).sinceVersion(9, 0.0),
    Row::elsewhere("Surround"),
    Row::boolean("AutoRecompute", &P::autoRecompute).sinceVersionKept(11),
    Row::number("CreaseAngle", &P::creaseAngle).sinceVersionKept(12),
    Row::elsewhere("Ifc").sinceVersionKept(13),
  };
  return table;
}

// Compared by content, since equal string literals need not share an address.
bool isRow(const Row& r, const char* name) { return std::strcmp(r.name, name) == 0; }

} // namespace

kvnDbBorder::kvnDbBorder() : kvnSiteEntityIfcOf(OD_T("terrain"), OD_T("Terrain"))
{
  // The prefix is translated when the border is constructed, so it follows the language in use at
  // that moment.
  m_bom.setPrefix(OdString::fromQString(QObject::tr("Terrain")));
  // Lets grips change heights from the start; readFiled sets the same for records older than
  // version 10.
  setAllowGripsMoveZ(true);
}

kvnDbBorder::~kvnDbBorder() = default;

// ---- Main border record

OdDbObjectId kvnDbBorder::getMainBorderId(OdDbDatabase* pDb)
{
  // The record holds a text reference, not an id, and this service is needed to resolve it.
  // Without the service the drawing counts as having no main border.
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!pDb || !app)
    return OdDbObjectId();
  // An entry that cannot be opened or resolved is answered with a null id instead of an exception,
  // as createReactor, drawing and the static helpers all ask here.
  try {
    OdDbFieldPtr pField = mainBorderField(pDb, OdDb::kForRead);
    if (pField.isNull())
      return OdDbObjectId();
    // An empty text is the normal state after resetMainBorderId and means no main border.
    const QString reference = kvnToQString(pField->getFieldCode(OdDbField::kTextField));
    if (reference.isEmpty())
      return OdDbObjectId();
    const OdDbObjectId id = app->objectIdFromReference(reference, pDb);
    // An erased border can still be named by the record; it is reported as none, which lets
    // createReactor record another one.
    return id.isErased() ? OdDbObjectId() : id;
  } catch (const OdError&) {
    return OdDbObjectId();
  }
}

void kvnDbBorder::setMainBorderId(OdDbDatabase* pDb, const OdDbObjectId& id)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!pDb || !app)
    return;
  bool otherClass = false;
  // Opened for write because an existing field gets its new text in place; just a missing field
  // leads to a new dictionary entry.
  OdDbFieldPtr pField = mainBorderField(pDb, OdDb::kForWrite, &otherClass);
  if (otherClass) {
    // Someone else's entry under our key: left alone, and said so.
    warn(QStringLiteral("kvnDbBorder"), QObject::tr("The drawing's \"DbMainBorderId\" entry is not a field; the main border is not recorded."));
    return;
  }
  const bool added = pField.isNull();
  if (added)
    pField = OdDbField::createObject();
  // A null id is stored as empty text, the form that getMainBorderId reads as none.
  pField->setFieldCode(kvnToOdString(id.isNull() ? QString() : app->objectReference(id)), OdDbField::kTextField);
  if (added) {
    // The dictionary is opened for write only when an entry has to be added, and the field already
    // has its text by then. safeOpenObject throws when the dictionary cannot be opened.
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    pNod->setAt(kMainBorderKey, pField);
  }
}

void kvnDbBorder::resetMainBorderId(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  // The entry itself stays and loses just its text, so a later setMainBorderId finds the field and
  // reuses it. A missing entry is not created for this.
  OdDbFieldPtr pField = mainBorderField(pDb, OdDb::kForWrite);
  if (!pField.isNull())
    pField->setFieldCode(OdString(), OdDbField::kTextField);
}

// True means that a main border was found and asked to build. A build that was held back or failed
// still gives true.
bool kvnDbBorder::RebuildMainBorder(OdDbDatabase* pDb, const OdDbObjectId& trigger, bool refine, bool whereChanged)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (pBorder.isNull())
    return false;
  pBorder->BuildTerrain(trigger, refine, whereChanged);
  return true;
}

// ---- Session

void kvnDbBorder::createReactor()
{
  // Can be called any number of times: the record is taken only while it is vacant, and the
  // session is made once. Before the border has an id and a database there is nothing to record or
  // attach to.
  const OdDbObjectId id = objectId();
  if (id.isNull() || !database())
    return;
  OdDbDatabase* pDb = database();
  // A drawing being read brings its own record; the object cannot be named yet.
  if (!pDb->isDatabaseLoading()) {
    // The first border of a drawing becomes the main one. A later one gets a session of its own
    // but leaves the record alone, so the static helpers do not reach it.
    const OdDbObjectId main = getMainBorderId(pDb);
    if (main.isNull() || main.isErased())
      setMainBorderId(pDb, id);
  }
  if (!m_terrainSession.isNull())
    return;
  // The session learns its border's id before it is attached, so it knows its border when the
  // first notification arrives.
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
  // Only the recorded border goes on from here; erasing another one must not empty the main
  // border's record.
  if (getMainBorderId(database()) != objectId())
    return;
  database()->removeReactor(m_terrainSession.get());
  // With the record empty, the next border whose createReactor runs takes the main place.
  resetMainBorderId(database());
}

// Does nothing when the drawing has no main border, or when that border has no session yet.
void kvnDbBorder::AddToReactorList(OdDbDatabase* pDb, OdDbStub* id)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (!pBorder.isNull() && !pBorder->m_terrainSession.isNull())
    pBorder->m_terrainSession->track(id);
}

void kvnDbBorder::RemoveFromReactorList(OdDbDatabase* pDb, OdDbStub* id, bool rebuild)
{
  // An id that is not tracked returns here before any build, even with rebuild set.
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (pBorder.isNull() || pBorder->m_terrainSession.isNull() || !pBorder->m_terrainSession->isTracked(id))
    return;
  // Untracked before the build, so the new terrain is made without the object; its id is still
  // passed on as the trigger.
  pBorder->m_terrainSession->untrack(id);
  if (rebuild)
    pBorder->BuildTerrain(OdDbObjectId(id), false);
}

void kvnDbBorder::addEntityNoChecks(OdDbDatabase* pDb, const OdDbObject* pObject)
{
  // Takes the same path as a newly appended object of the drawing, for callers that register one
  // themselves.
  if (!m_terrainSession.isNull())
    m_terrainSession->objectAppended(pDb, pObject);
}

void kvnDbBorder::removeEntityNoChecks(OdDbDatabase* pDb, const OdDbObject* pObject)
{
  // The last argument says erased; false would mean that an erased object came back.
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

namespace {
// The border's own undo records of one change of its update list.
enum UpdateListUndo : OdUInt8 { kUndoListAdded = 1, kUndoListRemoved = 2 };
} // namespace

// A change of the list records only itself for undo, not the border with its terrain.
void kvnDbBorder::AddToUpdateList(const OdDbObjectId& id)
{
  // The first argument turns off the automatic undo copy of the whole object, which would carry
  // both meshes. The short record below stands in its place, so it has to be written for each
  // change.
  assertWriteEnabled(false, true);
  // An id already listed leaves no undo record: undoing would otherwise take out an entry that was
  // there before.
  if (id.isNull() || m_updateList.ids().contains(id))
    return;
  // There is no filer while undo recording is off. The class descriptor goes first, since it
  // decides which class's applyPartialUndo gets the record.
  if (OdDbDwgFiler* filer = undoFiler()) {
    filer->wrAddress(kvnDbBorder::desc());
    filer->wrUInt8(kUndoListAdded);
    filer->wrSoftPointerId(id);
  }
  m_updateList.add(id);
}

void kvnDbBorder::RemoveFromUpdateList(const OdDbObjectId& id)
{
  assertWriteEnabled(false, true);
  // find returns the position together with the answer, and undo needs it to put the id back in
  // its old place.
  unsigned int at = 0;
  if (id.isNull() || !m_updateList.ids().find(id, at))
    return;
  if (OdDbDwgFiler* filer = undoFiler()) {
    filer->wrAddress(kvnDbBorder::desc());
    filer->wrUInt8(kUndoListRemoved);
    filer->wrSoftPointerId(id);
    // Removing B from A, B, C records position 1, and undoing inserts B there again. The "added"
    // record has no such field.
    filer->wrInt32(OdInt32(at));
  }
  m_updateList.remove(id);
}

OdResult kvnDbBorder::applyPartialUndo(OdDbDwgFiler* filer, OdRxClass* cls)
{
  // A record of another class is passed on before anything is read from it, so the parent finds
  // the filer at its start.
  if (cls != kvnDbBorder::desc())
    return kvnSiteMeshSubentsOn::applyPartialUndo(filer, cls);
  // Read in the order in which the two list methods write: kind, id and, for a removal, the
  // position.
  const OdUInt8 kind = filer->rdUInt8();
  const OdDbObjectId id = filer->rdSoftPointerId();
  if (kind == kUndoListAdded) {
    m_updateList.remove(id);
    return eOk;
  }
  if (kind != kUndoListRemoved)
    return eInvalidInput;
  OdDbObjectIdArray ids = m_updateList.ids();
  const OdInt32 at = filer->rdInt32();
  // The position is clamped to the present list, so a recorded 5 with two ids left appends at 2.
  // An id that is already back is not inserted twice.
  if (!ids.contains(id))
    ids.insertAt(unsigned(std::max(0, std::min(at, OdInt32(ids.size())))), id);
  m_updateList.assign(ids);
  return eOk;
}

void kvnDbBorder::StaticAddToUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id)
{
  // Declared before the border pointer, so it is destroyed after it: the border is released while
  // the scope is still open.
  OdDbSetterUndoScope setters(pDb);
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (!pBorder.isNull())
    pBorder->AddToUpdateList(id);
}

void kvnDbBorder::StaticRemoveFromUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id)
{
  OdDbSetterUndoScope setters(pDb);
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForWrite);
  if (!pBorder.isNull())
    pBorder->RemoveFromUpdateList(id);
}

void kvnDbBorder::AddExistingEntities(OdDbDatabase* pDb)
{
  // Registers a whole drawing in one go. The session is locked meanwhile and unlocked without a
  // build, so a caller who wants the terrain has to ask for it.
  assertWriteEnabled();
  // Has to come first: without a session there is nothing to lock and no object is tracked.
  createReactor();
  if (!m_terrainSession.isNull())
    m_terrainSession->lock();
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  if (app)
    app->suspendRenderSessions();
  // An error ends the loop but not the method, so the render sessions are resumed and the session
  // is unlocked in either case. Objects met before the error stay registered.
  try {
    kvnForEachDrawingEntity(pDb, [&](OdDbEntity* pEntity) {
      if (!m_terrainSession.isNull())
        m_terrainSession->objectAppended(pDb, pEntity);
      // Such objects are also listed to be updated after a build, independent of their being
      // tracked.
      if (kvnSiteKinds::has(pEntity, &kvnSiteKind::followsTerrain))
        AddToUpdateList(pEntity->objectId());
    });
  } catch (const OdError& error) {
    qWarning("The terrain border could not register every entity: %s", qPrintable(error.description().toQString()));
  }
  if (app)
    app->resumeRenderSessions();
  // The second argument is the noBuild flag, as in UnlockUpdateReactor.
  if (!m_terrainSession.isNull())
    m_terrainSession->unlock(pDb, true);
}

void kvnDbBorder::UpdateAllEntityLinked(const OdDbObjectId& trigger, const TMeshChange& change)
{
  assertWriteEnabled();
  m_updateList.run(database(), trigger, change);
}

// ---- Suspension brackets

bool kvnDbBorder::suspendReactor(OdDbDatabase* pDb, const OdString& prefix, OdString& code)
{
  // An empty prefix is refused and leaves the caller's code as it was.
  if (!pDb || prefix.isEmpty())
    return false;
  // The prefix makes the code readable in the mismatch message, and the fresh UUID keeps two
  // nested suspensions with the same prefix apart.
  code = prefix + OD_T("_") + OdString::fromQString(QUuid::createUuid().toString(QUuid::WithBraces));
  transactions().push_back(code);
  return true;
}

bool kvnDbBorder::resumeReactor(OdDbDatabase* pDb, const OdString& code, bool noBuild)
{
  if (!pDb)
    return false;
  // Only the latest code closes normally. The last one to go starts a single build for all the
  // changes gathered in between.
  std::vector<OdString>& codes = transactions();
  if (codes.empty())
    return false;
  // With A and then B open, resuming A warns, removes A and returns false. B is then alone on the
  // stack, so resuming it empties the stack and can queue the build. An unknown code removes
  // nothing.
  if (codes.back() != code) {
    warn(QStringLiteral("kvnDbBorder"), QObject::tr("Expected resumeReactor with code %1 but %2 was found!")
                                          .arg(codes.back().toQString(), code.toQString()));
    // The given code leaves the stack where it is, so the stack still empties
    // once the inner code is resumed.
    for (auto it = codes.begin(); it != codes.end(); ++it)
      if (*it == code) {
        codes.erase(it);
        // Erasing invalidates the iterator, so the loop has to end here.
        break;
      }
    return false;
  }
  codes.pop_back();
  if (codes.empty()) {
    // Open for read is enough, as the build is queued in the session and not run here. Without
    // pending changes, or with noBuild, nothing is queued.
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
  // Locking changes the session and not the border's own data, hence the read mode. Each lock
  // should be matched by UnlockUpdateReactor.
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
  // The base is used only when it holds triangles; a border without one answers from the finished
  // terrain even when useBase is set.
  const TMeshBuilder& mesh =
    useBase && m_baseSurfaceBuilder.triangleCount() > 0 ? m_baseSurfaceBuilder : m_terrainBuilder;
  double found = 0.0;
  // Outside the mesh the result is false and z keeps the caller's value.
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
  // Emptied first, so a path that misses the mesh gives an empty profile and false, not the points
  // of an earlier call.
  profile.clear();
  mesh.drape(path, profile);
  return profile.vertexCount() > 0;
}

bool kvnDbBorder::isRelatedToTerrain(const OdDbObjectId& id)
{
  OdDbObjectPtr pObject = id.openObject(OdDb::kForRead);
  if (pObject.isNull())
    return false;
  if (isOneOf(pObject.get(), {kvnDbConstrainCurve::desc(), kvnDbContourLine::desc()}) ||
      kvnSiteKinds::has(pObject.get(), &kvnSiteKind::relatedToTerrain))
    return true;
  // Some kinds are related only under a condition. It is put to the object itself, and only after
  // the tests that need no more than the class have failed.
  const kvnSiteKind* kind = kvnSiteKinds::find(pObject.get(), &kvnSiteKind::relatedWhile);
  return kind && kind->relatedWhile(pObject.get());
}

bool kvnDbBorder::GetRoadJoinPointNearest(OdDbDatabase* pDb, const OdDbObjectId& exclude, double x, double y,
                                          kvnRoadJoinPointData& record)
{
  kvnDbBorderPtr pBorder = openMainBorder(pDb, OdDb::kForRead);
  if (pBorder.isNull() || pBorder->m_terrainSession.isNull())
    return false;
  // The ids are copied, so the border, opened for write, can be released before other objects are
  // opened.
  const OdDbObjectIdArray ids = pBorder->m_terrainSession->trackedIds();
  pBorder.release();
  for (unsigned int i = 0; i < ids.size(); ++i) {
    if (ids[i] == exclude || !ids[i].isValid())
      continue;
    OdDbObjectPtr pObject = ids[i].openObject(OdDb::kForRead);
    if (pObject.isNull())
      continue;
    // The objects of the kinds that offer join points, in the order of the tracked list.
    if (const kvnIRoadJoinPoints* joins = kvnSiteKinds::capabilityOf<kvnIRoadJoinPoints>(pObject.get())) {
      // A local result keeps the caller's record untouched until an object has an answer. The
      // first object that answers ends the search; distances are not compared between objects.
      kvnRoadJoinPointData found;
      if (joins->nearest(pObject.get(), x, y, found)) {
        record = found;
        return true;
      }
    }
  }
  return false;
}

// ---- Build

namespace {

// What the outline gives every build: its points, the kind of build and the drawing's unit.
void outlineDigest(TDigest& digest, const TPolyline* outline, bool otherBuild, double metre)
{
  // The digest goes into the inputs that triangulate offers to the memo, so a value that alters
  // the triangulation has to be added here, or an outdated mesh could be reused.
  digest.integer(otherBuild ? 1 : 0);
  digest.number(metre);
  for (const TVertex* v = outline ? outline->firstVertex() : nullptr; v; v = outline->nextVertex(v)) {
    digest.number(v->x());
    digest.number(v->y());
    digest.number(v->z());
  }
}

} // namespace

void kvnDbBorder::BuildTerrain(const OdDbObjectId& trigger, bool refine, bool whereChanged)
{
  assertWriteEnabled();
  // A held build returns before anything is touched: no session is made and no dependent object is
  // updated.
  if (!kvnSiteBuildHold::mayBuild(this))
    return;
  QElapsedTimer timer;
  timer.start();
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  if (app)
    app->suspendRenderSessions();
  // buildMeshes builds nothing without a session, so one is made here if the border has none.
  createReactor();
  // Everywhere is the answer when no comparison is made: on a first build, or when the caller did
  // not ask where the terrain changed.
  TMeshChange change = TMeshChange::everywhere(), baseChange = TMeshChange::everywhere();
  m_cuts = 0;
  std::unique_ptr<kvnBorderTrackedPass> tracked(new kvnBorderTrackedPass(*this));
  // The question lets the first pass stop early, once the new base is known to affect objects
  // shaped on it. A refined build never asks.
  BaseQuestion question;
  question.trigger = trigger;
  bool built = buildMeshes(*tracked, refine, whereChanged, change, baseChange, refine ? nullptr : &question);
  // The objects shaped on the base surface beside them (a road's side slopes)
  // are built again where it changed; their cuts then make the terrain once more.
  if (built && !refine && !question.asked)
    question.met = tracked->shapedOnBaseMet(trigger, baseChange);
  if (built && !refine && !question.met.isEmpty()) {
    kvnBorderTrackedPass::rebuild(database(), question.met, baseChange);
    // The objects were just rebuilt, so a new pass takes them in afresh; the old one was set up
    // before their change. No question goes along this time, so the second pass runs to its end
    // and cannot loop.
    tracked.reset(new kvnBorderTrackedPass(*this));
    TMeshChange recut, unused;
    built = buildMeshes(*tracked, refine, whereChanged, recut, unused);
    // Both passes count: the first may have changed the base, and the second compares with what
    // the first left behind.
    change.add(recut);
  }
  // A refined terrain leaves the linked objects alone, while the objects standing on it are
  // updated after any successful build.
  if (built && !refine)
    UpdateAllEntityLinked(trigger, change);
  // The objects standing on the terrain read the finished one, not the one being built.
  if (built)
    tracked->updateStandingObjects(change);
  if (app)
    app->resumeRenderSessions();
  logElapsed(QStringLiteral("Terrain"), static_cast<int>(timer.elapsed()));
}

bool kvnDbBorder::triangulate(CMeshBuilderCollector& collector, const kvnTerrainInputs& inputs, bool refine,
                              TMeshBuilder& terrain, TMeshBuilder& base)
{
  OdDbDatabase* pDb = database();
  // A refined terrain and one read from an exchange file are made whole.
  if (!refine && !m_params.createdBySurroundFile &&
      m_memo.take(inputs, m_terrainBuilder, m_baseSurfaceBuilder, terrain, base, collector.edges())) {
    m_triangulated = 0;
    return false;
  }
  // Fills the base and also the terrain, which the collector was given when it was constructed.
  collector.buildMesh(&base, m_params.createdBySurroundFile);
  // The kernel leaves the one triangle of a three-vertex outline to its callers.
  if (terrain.triangleCount() == 0 && collector.outline() && collector.outline()->vertexCount() == 3) {
    // Both meshes get the triangle, so an outline of (0,0), (10,0), (0,10) gives a terrain and a
    // base of one triangle each.
    for (TMeshBuilder* mesh : {&terrain, &base}) {
      TMeshTriangle triangle;
      T_SINT32* corners[3] = {&triangle.a, &triangle.b, &triangle.c};
      int k = 0;
      for (TVertex* v = collector.outline()->firstVertex(); v && k < 3; v = collector.outline()->nextVertex(v), ++k) {
        *corners[k] = mesh->findVertex(v->x(), v->y());
        // findVertex answers 0 for no vertex, so a corner already in the mesh is reused and not
        // doubled.
        if (*corners[k] == 0)
          *corners[k] = mesh->addVertex(v->x(), v->y(), v->z());
      }
      mesh->appendTriangle(triangle);
    }
  }
  collector.resolveEdgeVertices();
  if (refine) {
    // The grid spans the trimmed terrain, not the enclosing vertices of the triangulation.
    terrain.compact();
    // The grid step is a length converted to the drawing's unit, as the digest's metre is in
    // buildMeshes.
    collector.refineWithGrid(kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0), m_params.createdBySurroundFile);
    // Resolved a second time because the refinement changes the mesh after the edges were first
    // matched to it.
    collector.resolveEdgeVertices();
  }
  return true;
}

bool kvnDbBorder::buildMeshes(kvnBorderTrackedPass& tracked, bool refine, bool whereChanged, TMeshChange& change,
                              TMeshChange& baseChange, BaseQuestion* question)
{
  bool built = false;
  if (!m_terrainSession.isNull()) {
    // While this is set, updateModifiedEntity ignores the border's closing, so the build cannot
    // start another one.
    m_building = true;
    OdDbDatabase* pDb = database();
    // The new meshes grow in locals and replace the border's own near the end. Only the base may
    // be installed earlier, and previousBase is the copy that undoes this.
    TMeshBuilder terrain;
    TMeshBuilder base;
    // The base the border held, while the question below has replaced it.
    TMeshBuilder previousBase;
    bool baseReplaced = false;
    try {
      CMeshBuilderCollector collector(&terrain);
      // A terrain read from an exchange file brings its own vertices along the outline.
      if (!collector.setBorder(this, !m_params.createdBySurroundFile))
        throw OdError(eInvalidInput, OD_T("the border's outline cannot be converted"));
      kvnTerrainInputs inputs;
      outlineDigest(inputs.digest, collector.outline(), refine || m_params.createdBySurroundFile,
                    kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0));
      // The constraints add to the same inputs as the outline, so both have to be in before
      // triangulate asks the memo.
      tracked.addConstraints(collector, &inputs);
      // Clipped before the edges bring in their vertices, so the parts cut away add none.
      collector.clipEdgesToHoles(-kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 2.0));
      collector.addEdgeVertices();
      const bool cut = triangulate(collector, inputs, refine, terrain, base);
      tracked.findKept();
      base.buildEdges();
      // The base is as the build leaves it: kept, it is what the objects shaped on it read.
      TMeshChange baseNow;
      // Asking needs a fresh triangulation and an older terrain to compare with; otherwise
      // BuildTerrain asks after the pass.
      const bool asked = question && cut && whereChanged && m_terrainBuilder.triangleCount() > 0;
      if (asked) {
        // Compared before the member is overwritten below; afterwards the two would be equal and
        // show no change.
        baseNow = TMeshChange::between(m_baseSurfaceBuilder, base);
        previousBase.append(&m_baseSurfaceBuilder, true);
        baseReplaced = true;
        m_baseSurfaceBuilder.reset();
        m_baseSurfaceBuilder.append(&base, true);
        question->asked = true;
        question->met = tracked.shapedOnBaseMet(question->trigger, baseNow);
        // Some objects have to be rebuilt on the new base first. True is returned with the old
        // terrain still in place, and BuildTerrain calls again after rebuilding them. The flag is
        // cleared here because this return skips the end of the method.
        if (!question->met.isEmpty()) {
          change = baseNow;
          baseChange = baseNow;
          m_building = false;
          return true;
        }
      }
      // Cuts belong to a fresh triangulation only; a terrain from the memo is used as it comes.
      if (cut) {
        tracked.applyCuts(terrain);
        m_triangulated = terrain.triangleCount();
        ++m_cuts;
      }
      m_memo.made(inputs, tracked.laysPatches(), collector.edges());
      CEntityMeshManager meshes(pDb);
      // Markers run on through all the meshes: the patches start at 1, and the return value is the
      // first one free for the terrain.
      const OdInt64 first = tracked.addFillPatches(terrain, meshes, 1);
      // Done before the normals, as a triangle without area has no direction to give one.
      terrain.removeDegenerateTriangles();
      terrain.buildEdges();
      terrain.computeNormals();
      if (terrain.triangleCount() == 0)
        throw OdError(eInvalidInput, OD_T("the outline gives no triangle"));
      // Made once and then kept, so materials chosen since are not replaced by the defaults at
      // each build.
      if (!m_materialManager) {
        m_materialManager = createMaterialManager(pDb);
        m_materialUICollector.setMaterialManager(m_materialManager, objectId());
      }
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      mesh->setDatabaseDefaults(pDb);
      // An imported terrain is textured with its own image instead of the slot's material.
      std::shared_ptr<kvnTextureSpace> space;
      OdString materialName;
      if (m_params.useSurroundMaterial) {
        space = std::make_shared<kvnTextureSpaceSurround>(m_terrainImage, m_surroundOrigin.x, m_surroundOrigin.y);
        materialName = m_terrainMaterialRef;
      }
      const OdInt64 last = collector.toEntityMesh(first, mesh, m_params.creaseAngle, materialName, space);
      // If the patches end at 4 and the terrain takes 5 to 104, the surround starts at 105. A mesh
      // without markers leaves next at first.
      OdInt64 next = first;
      if (last > 0) {
        meshes.addMesh(mesh, first, last, 0, true, 1);
        next = last + 1;
      }
      // The list holds the mesh alone: its material is set on it, not on a copy.
      mesh.release();
      kvnMaterialData terrainMaterial;
      m_materialManager->getMaterialData(0, terrainMaterial);
      // Slot 0 is the terrain's material. It is left off when the imported image is used, and when
      // no material is set.
      if (!m_params.useSurroundMaterial && !terrainMaterial.materialId.isNull())
        meshes.setMaterialByRefID(0, terrainMaterial.materialId);
      m_surround.addMesh(meshes, next, pDb, m_params.creaseAngle, m_surroundOrigin);
      m_meshManager = meshes;
      // What the objects on the terrain read: the terrain and, for the solids, the base.
      if (asked) {
        // The base was compared when the question was asked. The member already holds the new one,
        // so that earlier result is added here.
        change = TMeshChange::between(m_terrainBuilder, terrain);
        change.add(baseNow);
        baseChange = baseNow;
      } else if (whereChanged && m_terrainBuilder.triangleCount() > 0) {
        change = TMeshChange::between({{m_terrainBuilder, terrain}, {m_baseSurfaceBuilder, base}});
        baseChange = TMeshChange::between(m_baseSurfaceBuilder, base);
      }
      // Emptied first, because append adds to what a builder already holds.
      m_terrainBuilder.reset();
      m_terrainBuilder.append(&terrain, true);
      // The question installed the base already; the cuts leave it alone.
      if (!baseReplaced) {
        m_baseSurfaceBuilder.reset();
        m_baseSurfaceBuilder.append(&base, true);
      }
      // Told only after both builders are final, since these same two are handed to the memo on
      // the next build.
      m_memo.left(m_terrainBuilder, m_baseSurfaceBuilder);
      // Cleared so that repeated builds leave one area row and not one for each build.
      m_bom.clearRows();
      m_bom.assignId(pDb);
      m_bom.addRow(OdString::fromQString(QObject::tr("Area")), kBomArea, m_terrainBuilder.surfaceArea());
      // A selected border's page shows the new area.
      kvnRefreshPaletteWhenSelected(this);
      // The outline just built becomes the reference, so closing the border does not count it as
      // changed again.
      refreshSplinePrevParams();
      built = true;
    } catch (const OdError& error) {
      // A failure is reported on the console and as a false result, not thrown to the caller.
      if (IkvnConsole* console = getConsole())
        console->printLine(OdString::fromQString(QObject::tr("Terrain build failed: %1").arg(error.description().toQString())), 0);
    } catch (const std::exception& error) {
      if (IkvnConsole* console = getConsole())
        console->printLine(OdString::fromQString(QObject::tr("Terrain build failed: %1").arg(QString::fromLocal8Bit(error.what()))), 0);
    }
    // A failed build leaves both meshes as they were.
    if (!built && baseReplaced) {
      m_baseSurfaceBuilder.reset();
      m_baseSurfaceBuilder.append(&previousBase, true);
    }
    // Cleared after a failure too, or later edits of the outline would no longer start a build.
    m_building = false;
  }
  m_meshManager.setOdCadProperty(this);
  return built;
}

bool kvnDbBorder::writeTriangleLogByPoint2d(const QString& path, const tagT_POINT2D& point) const
{
  assertReadEnabled();
  return m_terrainBuilder.dumpTrianglesAt(path, point);
}

// ---- Parameters

void kvnDbBorder::getParams(OdInt32& lineSource, OdArray<double>& elevations) const
{
  assertReadEnabled();
  lineSource = m_params.lineSource;
  // A passing point sits at every third control point, so ten control points give (10 + 2) / 3 = 4
  // points, at 0, 3, 6 and 9.
  const int points = (numControlPoints() + 2) / 3;
  // A point that cannot be read keeps the 0.0 set here.
  elevations.resize(static_cast<unsigned int>(std::max(points, 0)), 0.0);
  for (int i = 0; i < points; ++i) {
    OdGePoint3d p;
    if (getControlPointAt(getPointCVIndex(i), p) == eOk)
      elevations[static_cast<unsigned int>(i)] = p.z;
  }
}

void kvnDbBorder::setParams(double elevation, bool withReactor)
{
  setElevation(elevation);
  // From here on, closing with a changed outline starts a build, and a failed read restores the
  // border's state.
  m_initialised = true;
  if (withReactor)
    createReactor();
}

void kvnDbBorder::setParams(OdInt32 lineSource, const OdArray<double>& elevations)
{
  assertWriteEnabled();
  m_params.lineSource = lineSource;
  const int count = numControlPoints();
  // Surplus elevations are ignored, and points without one keep their height.
  const int points = std::min((count + 2) / 3, static_cast<int>(elevations.size()));
  bool changed = false;
  for (int i = 0; i < points; ++i) {
    const double z = elevations[static_cast<unsigned int>(i)];
    // The handles get their point's height, so the curve runs level through it. For point 1 these
    // are control points 3, 2 and 4; an index outside the curve, such as a handle before the first
    // point, is skipped.
    for (int k : {getPointCVIndex(i), getTangent1CVIndex(i), getTangent2CVIndex(i)}) {
      OdGePoint3d p;
      if (k < 0 || k >= count || getControlPointAt(k, p) != eOk || std::fabs(p.z - z) <= 1e-10)
        continue;
      p.z = z;
      setControlPointAt(k, p);
      changed = true;
    }
  }
  // Heights that all match already leave the flag as it was.
  if (changed)
    m_initialised = true;
  createReactor();
}

void kvnDbBorder::setElevation(double z)
{
  assertWriteEnabled();
  // Handles are moved as well as passing points, which makes the outline flat.
  for (int k = 0; k < numControlPoints(); ++k) {
    OdGePoint3d p;
    if (getControlPointAt(k, p) == eOk && p.z != z) {
      p.z = z;
      setControlPointAt(k, p);
    }
  }
}

const QMap<QString, QVariant>& kvnDbBorder::getParametersDictionary() const
{
  assertReadEnabled();
  // The map is a member filled again at each call, so a reference from an earlier call shows the
  // new values. A caller that needs the old ones has to copy them.
  kvnFillDictionary(m_parametersCache, "Border", {});
  kvnPutParameters(m_parametersCache, m_params, borderRows());
  return m_parametersCache;
}

void kvnDbBorder::setParametersByDictionary(const QMap<QString, QVariant>& map)
{
  assertWriteEnabled();
  // Only stores the values; no build is started here.
  kvnTakeParameters(map, m_params, borderRows());
}

bool kvnDbBorder::copyParametersFrom(OdDbEntity* entity)
{
  assertWriteEnabled();
  const kvnDbBorder* other = entity ? kvnDbBorder::cast(entity).get() : nullptr;
  if (!other)
    return false;
  // Of all the parameters just this one is taken over; outline, materials and meshes stay the
  // border's own.
  m_params.autoBuild = other->m_params.autoBuild;
  return true;
}

bool kvnDbBorder::validate(OdString& message) const
{
  message = OdString();
  // Nine control points are three passing points with two handles each, the fewest that enclose an
  // area.
  if (numControlPoints() < 9) {
    message = OD_T("Not Enough Control Points!");
    return false;
  }
  if (!isClosed()) {
    message = OD_T("Not Closed!");
    return false;
  }
  // Last because it samples the curve and tests pairs of segments; the two checks before it are
  // cheap.
  if (outlineCrossesItself(this)) {
    message = OD_T("Auto Intersecting!");
    return false;
  }
  return true;
}

double kvnDbBorder::getCreaseAngle() const
{
  assertReadEnabled();
  return m_params.creaseAngle;
}

void kvnDbBorder::setCreaseAngle(double angle, bool rebuild)
{
  // An unchanged angle returns before the write check, so it neither marks the border as modified
  // nor needs it open for write.
  if (std::fabs(angle - m_params.creaseAngle) <= 1e-10)
    return;
  assertWriteEnabled();
  m_params.creaseAngle = angle;
  // The angle takes effect when the entity mesh is made, so without a rebuild the drawn terrain
  // keeps the old one.
  if (rebuild)
    BuildTerrain(OdDbObjectId(), false);
}

bool kvnDbBorder::getCreatedBySurroundFile() const
{
  assertReadEnabled();
  return m_params.createdBySurroundFile;
}

void kvnDbBorder::setCreatedBySurroundFile(bool flag)
{
  assertWriteEnabled();
  // Read by the build, so the outline and triangulation follow the new value only at the next one.
  m_params.createdBySurroundFile = flag;
}

bool kvnDbBorder::getUseSurroundMaterial() const
{
  assertReadEnabled();
  return m_params.useSurroundMaterial;
}

void kvnDbBorder::setUseSurroundMaterial(bool flag)
{
  assertWriteEnabled();
  m_params.useSurroundMaterial = flag;
}

void kvnDbBorder::updateModifiedEntity()
{
  // A border still being set up has no outline worth building, and one being built would start
  // itself again.
  if (!m_initialised || m_building)
    return;
  // Closing after a change of something else, a parameter for instance, does not rebuild the
  // terrain.
  if (m_prevSpline.differs(this))
    BuildTerrain(OdDbObjectId(), false);
}

// ---- Filing

namespace {

void writeIds(OdDbDwgFiler* pFiler, const OdDbObjectIdArray& ids)
{
  // The count comes first, as readIds needs it to know where the list ends.
  pFiler->wrInt32(static_cast<OdInt32>(ids.size()));
  for (unsigned int i = 0; i < ids.size(); ++i)
    pFiler->wrSoftPointerId(ids[i]);
}

OdDbObjectIdArray readIds(OdDbDwgFiler* pFiler)
{
  const OdInt32 count = pFiler->rdInt32();
  // An id takes at least some data, so a count above the bytes left shows a damaged record: 1000
  // ids with 400 bytes left are refused before any memory is reserved.
  if (count < 0 || static_cast<OdUInt64>(count) > pFiler->bytesLeft())
    throw OdError(eInvalidInput, OD_T("The terrain border's id list does not fit its data"));
  OdDbObjectIdArray ids;
  ids.reserve(odDbReserveForCount(count));
  for (OdInt32 i = 0; i < count; ++i) {
    const OdDbObjectId id = pFiler->rdSoftPointerId();
    // Null ids are dropped, so the list can be shorter than its filed count.
    if (!id.isNull())
      ids.push_back(id);
  }
  return ids;
}

// The failure is thrown, so dwgInFields can put the border back as it was; what names the mesh in
// the message.
void readBuilder(OdDbDwgFiler* pFiler, TMeshBuilder& builder, const char* what)
{
  if (!builder.dwgInFields(pFiler))
    throw OdError(eInvalidInput, OdString().format(OD_T("The terrain border's %hs could not be read: %hs"), what,
                                                   builder.lastError().c_str()));
}

} // namespace

void kvnDbBorder::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(pFiler);
  // Always the current version, after the parent's fields; readFiled expects this order.
  pFiler->wrInt32(kVersion);
  writeParams(pFiler);
}

void kvnDbBorder::writeParams(OdDbDwgFiler* pFiler) const
{
  // Called for the rows filed by hand. The last branch takes whatever is left, which in the
  // present table is the IFC record.
  kvnWriteParameters(pFiler, m_params, borderRows(), [this, pFiler](const Row& r) {
    if (isRow(r, "Built"))
      writeBuiltFields(pFiler);
    else if (isRow(r, "Spawner"))
      // A file keeps the link only while it names the border's spawner.
      pFiler->wrSoftPointerId(pFiler->filerType() == OdDb::kFileFiler
                                ? kvnSpawnerLink::filedId(m_assetsSpawnerId, objectId())
                                : m_assetsSpawnerId);
    else if (isRow(r, "Surround"))
      writeSurroundFields(pFiler);
    else
      m_ifc.dwgOutFields(pFiler);
  });
}

void kvnDbBorder::readParams(OdDbDwgFiler* pFiler, OdInt32 version, bool frozen)
{
  kvnReadParameters(pFiler, version, m_params, borderRows(), [this, pFiler, version, frozen](const Row& r) {
    if (isRow(r, "Built"))
      readBuiltFields(pFiler, version);
    else if (isRow(r, "Spawner"))
      m_assetsSpawnerId = pFiler->rdSoftPointerId();
    else if (isRow(r, "Surround")) {
      readSurroundFields(pFiler, version);
      // Only the frozen layout read by dwgInFields_20211018_1111 gets false here; the other rows
      // answer true.
      return !frozen;
    } else
      m_ifc.dwgInFields(pFiler);
    return true;
  });
}

void kvnDbBorder::writeBuiltFields(OdDbDwgFiler* pFiler) const
{
  // readBuiltFields takes these in the same order, and a part added later has to be tied to a
  // version there.
  m_meshManager.dwgOutFields(pFiler);
  // Without a session an empty list is written, so the count that the reader expects is still
  // there.
  writeIds(pFiler, m_terrainSession.isNull() ? OdDbObjectIdArray() : m_terrainSession->trackedIds());
  kvnDwgOutMaterialManager(pFiler, m_materialManager);
  m_terrainBuilder.dwgOutFields(pFiler);
  writeIds(pFiler, m_updateList.ids());
  m_baseSurfaceBuilder.dwgOutFields(pFiler);
  m_unitTransform.dwgOutFields(pFiler);
  m_bom.dwgOutFields(pFiler);
}

void kvnDbBorder::readBuiltFields(OdDbDwgFiler* pFiler, OdInt32 version)
{
  // The filed meshes are in no drawing: they draw as the border's drawing's.
  m_meshManager.SetDataBase(pFiler->database());
  if (version >= 8) {
    // From version 8 on the whole mesh list is filed; before that, a flag and at most one mesh.
    m_meshManager.dwgInFields(pFiler);
  } else if (pFiler->rdBool()) {
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    mesh->setDatabaseDefaults(pFiler->database());
    const OdResult read = mesh->dwgInFields(pFiler);
    if (read != eOk)
      throw OdError(read, OD_T("The terrain border's mesh could not be read"));
    m_meshManager.clear();
    const OdInt64 start = mesh->startGsMarker();
    m_meshManager.addMesh(mesh, start, start + static_cast<OdInt64>(mesh->faces().size()), 0, true, 0);
  }
  // Read even without a session, because the filer has to move past the list.
  const OdDbObjectIdArray tracked = readIds(pFiler);
  if (!m_terrainSession.isNull())
    m_terrainSession->setTrackedIds(tracked);
  if (pFiler->rdBool()) {
    // An existing manager is emptied and reused, so others that share it see the materials read.
    if (m_materialManager)
      m_materialManager->Clear();
    else
      m_materialManager = std::make_shared<kvnOCMaterialManager>();
    if (!m_materialManager->dwgInFields(pFiler))
      throw OdError(eInvalidDrawing, OD_T("The terrain border's materials could not be read"));
    m_materialUICollector.setMaterialManager(m_materialManager, objectId());
  } else {
    // The next build then creates a manager with the default materials.
    m_materialManager.reset();
  }
  if (version >= 2)
    readBuilder(pFiler, m_terrainBuilder, "terrain triangulation");
  // Emptied first, so a record older than version 3, which has no list, does not leave the
  // previous one in place.
  m_updateList.assign(OdDbObjectIdArray());
  if (version >= 3)
    m_updateList.assign(readIds(pFiler));
  if (version >= 4)
    readBuilder(pFiler, m_baseSurfaceBuilder, "base triangulation");
  // The version is tested first, so an older record is not read for a part it does not have.
  if (version >= 5 && !m_unitTransform.dwgInFields(pFiler))
    throw OdError(eInvalidInput, OD_T("The terrain border's unit record could not be read"));
  if (version >= 6)
    m_bom.dwgInFields(pFiler);
}

void kvnDbBorder::writeSurroundFields(OdDbDwgFiler* pFiler) const
{
  pFiler->wrDouble(m_surroundOrigin.x);
  pFiler->wrDouble(m_surroundOrigin.y);
  pFiler->wrDouble(m_surroundOrigin.z);
  m_terrainImage.dwgOutFields(pFiler);
  m_surround.image.dwgOutFields(pFiler);
  m_surround.triangles.dwgOutFields(pFiler);
  pFiler->wrString(m_terrainMaterialRef);
  pFiler->wrString(m_surround.materialRef);
}

void kvnDbBorder::readSurroundFields(OdDbDwgFiler* pFiler, OdInt32 version)
{
  // Such a record holds no surround data, so nothing may be read; the fields are cleared lest they
  // keep values from before.
  if (version < 9) {
    m_surroundOrigin = OdGePoint3d();
    m_terrainImage.clear();
    m_terrainMaterialRef = OdString();
    m_surround.clear();
    return;
  }
  m_surroundOrigin.x = pFiler->rdDouble();
  m_surroundOrigin.y = pFiler->rdDouble();
  m_surroundOrigin.z = pFiler->rdDouble();
  if (!m_terrainImage.dwgInFields(pFiler) || !m_surround.image.dwgInFields(pFiler))
    throw OdError(eInvalidDrawing, OD_T("The terrain border's image was written in a layout this version does not know"));
  readBuilder(pFiler, m_surround.triangles, "surround triangulation");
  m_terrainMaterialRef = pFiler->rdString();
  m_surround.materialRef = pFiler->rdString();
}

OdResult kvnDbBorder::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  // A border not yet set up has nothing worth keeping. While a restore is running the record is
  // read directly, so the restore does not guard itself again.
  if (!m_initialised || m_restoring)
    return readFiled(pFiler);
  // A record refused part way leaves the border as it was.
  return kvnReadOrKeep(this, pFiler, [this](OdDbDwgFiler* filer) { return readFiled(filer); }, &m_restoring);
}

OdResult kvnDbBorder::readFiled(OdDbDwgFiler* pFiler)
{
  // A file without the application's version record has the older layout, in which the border's
  // version comes before the parent's fields.
  if (pFiler->filerType() == OdDb::kFileFiler && !databaseHasKvnDbVersion(pFiler->database()))
    return dwgInFields_20211018_1111(pFiler);
  const OdResult res = kvnTerrainXSplineParent::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // Before the parameters, because readBuiltFields hands the tracked ids to the session and passes
  // them by when there is none.
  createReactor();
  const OdInt32 version = pFiler->rdInt32();
  // A newer version may hold parts unknown here, so where its data ends cannot be told.
  if (version < 0 || version > kVersion)
    throw OdError(eInvalidDrawing, OdString().format(OD_T("The terrain border was written in version %d, which this version does not know"), version));
  // Taken from the outline just read, so closing the border after reading does not look like an
  // edit.
  refreshSplinePrevParams();
  readParams(pFiler, version, false);
  if (version < 10)
    setAllowGripsMoveZ(true);
  m_initialised = true;
  return pFiler->filerStatus();
}

OdResult kvnDbBorder::dwgInFields_20211018_1111(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  createReactor();
  // The order is the reverse of readFiled: version first, then the parent's fields.
  const OdInt32 version = pFiler->rdInt32();
  if (version < 0 || version > kVersion)
    throw OdError(eInvalidDrawing, OdString().format(OD_T("The terrain border was written in version %d, which this version does not know"), version));
  const OdResult res = kvnTerrainXSplineParent::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  refreshSplinePrevParams();
  readParams(pFiler, version, true);
  m_initialised = true;
  return pFiler->filerStatus();
}

// ---- Drawing and editing

bool kvnDbBorder::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // A border not yet in a drawing, as while it is being placed, shows its curve only.
  if (objectId().isNull()) {
    drawCurve(pWd);
    return true;
  }
  // Inside an external reference, the drawing that holds the reference decides.
  OdDbDatabase* pDb = database();
  if (OdDbDatabase* host = OdDbXRefMan::hostDatabase(pDb))
    pDb = host;
  // Just the main border of the deciding drawing is drawn; another one is reported as drawn
  // without showing anything.
  if (getMainBorderId(pDb) != objectId())
    return true;
  bool transparent = false;
  IkvnViewSystem* views = getViewSystem();
  // Without a view system, or without an answer from it, the terrain is drawn opaque.
  if (!views || !views->transparentTerrain(transparent))
    transparent = false;
  draw(pWd, transparent);
  drawCurve(pWd);
  return true;
}

void kvnDbBorder::draw(OdGiCommonDraw* pDraw, bool transparent) const
{
  IkvnViewSystem* views = getViewSystem();
  IkvnBlocks* app = kvnFindService<IkvnBlocks>();
  // A 2D representation shows the meshes only when the view asks for them.
  const bool meshesIn2D = views && views->drawsTerrainIn2D();
  const bool artistic =
      kvnOdDbXBlocksManager::currentRepresentationType(database(), 0) == kvnDbXBlock::kArtistic2D;
  // Drawn for an export: its representation decides, not the view's.
  kvnDbXBlock::RepresentationType drawn;
  // An export's representation wins; otherwise the active viewport decides, and without the block
  // service the view counts as not 2D.
  const bool shows2D = kvnOdDbXBlocksManager::drawnRepresentation(database(), drawn)
                           ? drawn == kvnDbXBlock::kCAD2D || drawn == kvnDbXBlock::kArtistic2D
                           : app && app->activeViewportShows2D(database());
  if (!meshesIn2D && !artistic && shows2D)
    return;
  // An external drawing's terrain is not drawn: the holding drawing's stands for it.
  if (OdDbXRefMan::hostDatabase(database()))
    return;
  if (pDraw->regenType() == kOdGiForExtents) {
    const int surround = surroundOutOfExtents();
    if (surround > 0) {
      // A copy is changed, so hiding the surround for the extents does not hide it on screen.
      CEntityMeshManager withoutSurround = m_meshManager;
      withoutSurround.setAllowDrawing(surround, false);
      withoutSurround.subDraw(pDraw, transparent);
      return;
    }
  }
  // The artistic plan shows the terrain well below the drawing's own lines.
  if (!meshesIn2D && artistic) {
    // The shift is in drawing units and must be popped after drawing, or whatever is drawn next
    // would be lowered too.
    pDraw->rawGeometry().pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(0.0, 0.0, -1000.0)));
    m_meshManager.subDraw(pDraw, transparent);
    pDraw->rawGeometry().popModelTransform();
    return;
  }
  m_meshManager.subDraw(pDraw, transparent);
}

// The surround stays out of the extents unless it is the first mesh.
int kvnDbBorder::surroundOutOfExtents() const
{
  // With the terrain at index 0 and the surround at 1 the answer is 1. A surround alone at 0 gives
  // -1 and is counted, as does the case of no surround.
  const int surround = m_meshManager.findMeshByTag(3);
  return surround > 0 ? surround : -1;
}

OdResult kvnDbBorder::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d outline;
  const OdResult res = kvnTerrainXSplineParent::subGetGeomExtents(outline);
  return m_meshManager.withDrawnMeshes(res, outline, extents, surroundOutOfExtents());
}

OdResult kvnDbBorder::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  // The meshes move with the outline, so the terrain stays in place under it until the next build.
  m_meshManager.subTransformBy(xform);
  m_unitTransform.ODAUnitChanged(database());
  return res;
}

OdResult kvnDbBorder::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  OdDbDatabase* pDb = database();
  if (isUndoing())
    ifcBorderUndone();
  else if (pDb && !pDb->isDatabaseLoading())
    ifcClosed(false);
  // No build while the drawing loads, during undo, which restores the meshes itself, or while
  // cloning, when object ids are not yet translated to their copies.
  if (isModified() && pDb && !pDb->isDatabaseLoading() && !isUndoing() && !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

bool kvnDbBorder::isAssetsSpawnerIdValid() const
{
  assertReadEnabled();
  return m_assetsSpawnerId.isValid() && !m_assetsSpawnerId.isErased();
}

void kvnDbBorder::createSpawnerNoChecks()
{
  assertWriteEnabled();
  m_assetsSpawnerId = kvnSpawnerLink::createFor(this);
}

void kvnDbBorder::deleteSpawnerNoChecks()
{
  assertWriteEnabled();
  // The id is forgotten only when the spawner was really erased; otherwise the link stays.
  if (kvnSpawnerLink::erase(m_assetsSpawnerId, objectId()))
    m_assetsSpawnerId = OdDbObjectId();
}

kvnDbAssetsSpawnerPtr kvnDbBorder::getSpawnerPtrNoChecks() const
{
  assertReadEnabled();
  return kvnSpawnerLink::openForWrite(m_assetsSpawnerId, objectId());
}

void kvnDbBorder::setDoAssetsSpawnerAutoRecompute(bool enable)
{
  if (enable == m_params.autoRecompute)
    return;
  assertWriteEnabled();
  m_params.autoRecompute = enable;
  // Switching on recomputes at once, so the spawner does not wait for the next change; switching
  // off only stores the flag.
  if (enable)
    kvnDbAssetsSpawner::tryToRecomputeAssetsSpawner(m_assetsSpawnerId);
}

OdResult kvnDbBorder::subErase(bool erasing)
{
  assertWriteEnabled();
  if (erasing)
  {
    // Done while the border is still in the drawing, so the record that names it can be compared
    // and emptied. Bringing an erased border back does none of these steps.
    removeReactor();
    if (isAssetsSpawnerIdValid())
      deleteSpawnerNoChecks();
  }
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  // Only after the parent has accepted the erasing, so a refused one leaves the IFC side alone.
  if (res == eOk && erasing)
    ifcErased(true);
  return res;
}

// ---- Materials

std::shared_ptr<kvnOCMaterialManager> kvnDbBorder::createMaterialManager(OdDbDatabase* pDb)
{
  // The single entry becomes slot 0, the number that buildMeshes and setGsMarkerMaterial use for
  // the terrain.
  return kvnOCMaterialManager::createMaterialManager(
    pDb, getIniSectionName().toQString(),
    {{QStringLiteral("Terrain"), QObject::tr("Terrain"), QStringLiteral("Grass6"), QStringLiteral("Generic/Vegetation")}});
}

const kvnMaterialUICollector& kvnDbBorder::getMaterialUICollecor() const
{
  assertReadEnabled();
  return m_materialUICollector;
}

kvnMaterialUICollector& kvnDbBorder::getMaterialUICollecor()
{
  assertWriteEnabled();
  return m_materialUICollector;
}

OdResult kvnDbBorder::setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId)
{
  assertWriteEnabled();
  kvnDbPolyMeshPtr mesh;
  int materialRef = 0;
  // A surround marker, or one of no mesh, changes nothing.
  if (!m_meshManager.findMeshByMarker(marker, mesh, materialRef) || mesh.isNull() || materialRef != 0)
    return eOk;
  if (!m_materialManager)
    m_materialManager = std::make_shared<kvnOCMaterialManager>();
  // Stored in the manager as well as on the present mesh, because the next build takes the
  // material of slot 0 from there.
  m_materialManager->setMaterialName(0, materialId);
  return m_meshManager.setMaterialByRefID(0, materialId);
}
