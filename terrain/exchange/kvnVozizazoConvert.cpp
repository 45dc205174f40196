/*
 * Turns plain entities that carry a key-value record into the site entities the record names. The
 * calls depend on each other in this order: the border pass, makeBorderFromExtents, prepareBorder,
 * the site pass, finishBorder. The first two settle which border the run uses, the site pass hands
 * its entities to that border and tracks the lowest elevation, and the last call applies what was
 * collected. Each entity is converted in its own transaction, so a failure costs that entity alone
 * and the run goes on.
 */
#include "kvnVozizazoExchange.h"

#include "kvnKeyValueXData.h"

#include "IkvnConsole.h"
#include "kvnDbAreaFill.h"
#include "kvnDbBorder.h"
#include "kvnDbBuilding.h"
#include "kvnDbCompositeCurve.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnDbFence.h"
#include "kvnDbLinearFill.h"
#include "kvnDbPatio.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPond.h"
#include "kvnDbRoad.h"
#include "kvnDbStair.h"
#include "kvnDbSwimPool.h"
#include "kvnDbWall.h"
#include "kvnDbXSpline.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbSpline.h"
#include "OdRxClass.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeExtents3d.h"
#include "OdGePlane.h"

#include <QDebug>
#include <QObject>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const QString kEntityType = QStringLiteral("EntityType");

// A lowest elevation below this was met on some entity.
constexpr double kElevationMet = 8.988465674311579e307;

// How the border learns of a converted entity: not at all, as a member of its shaping set, or by
// an id in its update list.
enum class BorderStep
{
  kNone,
  kShapingSet,
  kUpdateList
};

// One kind of the standard conversion: the word of its record, a new entity
// in the drawing's units, its build after the hand-over, its border step and
// the elevation it reports (NaN for none).
struct SiteKind
{
  const char* word;
  // An entity already of this class is passed over, so a second run does not convert it again.
  OdRxClass* (*desc)();
  std::function<OdDbSplinePtr(OdDbDatabase*)> create;
  std::function<double(OdDbEntity*)> build;
  BorderStep step;
  // True copies the curve with its heights and requires at least two stretch points; false
  // flattens it onto the XY plane.
  bool keepsZ;
};

// Test it with std::isnan: NaN compares unequal even to itself.
constexpr double kNoElevation = std::numeric_limits<double>::quiet_NaN();

// The cast is unchecked; it holds because a row's build only receives what the same row's create
// made.
template <class T> T* as(OdDbEntity* entity) { return static_cast<T*>(entity); }

// A new entity of the kind in the drawing's unit.
template <class T> OdDbSplinePtr created(OdDbDatabase* pDb)
{
  OdSmartPtr<T> e = T::createObject();
  e->resetUnits(pDb);
  return OdDbSplinePtr(e);
}

// The same for a fill, which keeps its unit in its own transform.
template <class T> OdDbSplinePtr createdFill(OdDbDatabase* pDb)
{
  OdSmartPtr<T> e = T::createObject();
  e->resetUnitTransform(pDb);
  return OdDbSplinePtr(e);
}

const std::vector<SiteKind>& siteKinds()
{
  // Built once, on first use. The words must be in lower case, because the record's type is
  // lowered before it is compared.
  static const std::vector<SiteKind> kinds = {
    {"wall", &kvnDbWall::desc, &created<kvnDbWall>,
     [](OdDbEntity* e) { as<kvnDbWall>(e)->BuildWall(); return kNoElevation; }, BorderStep::kNone, false},
    {"fence", &kvnDbFence::desc, &created<kvnDbFence>,
     [](OdDbEntity* e) {
       SFenceParameters parameters;
       as<kvnDbFence>(e)->getParams(parameters);
       as<kvnDbFence>(e)->setParams(parameters, true);
       return kNoElevation;
     },
     BorderStep::kUpdateList, false},
    {"pond", &kvnDbPond::desc, &created<kvnDbPond>,
     [](OdDbEntity* e) {
       as<kvnDbPond>(e)->BuildPond(false);
       double elevation = 0, depth = 0, taper = 0, water = 0;
       as<kvnDbPond>(e)->getParams(elevation, depth, taper, water);
       return elevation;
     },
     BorderStep::kShapingSet, false},
    {"contourline", &kvnDbContourLine::desc, &created<kvnDbContourLine>,
     [](OdDbEntity* e) { as<kvnDbContourLine>(e)->build(); return as<kvnDbContourLine>(e)->getElevation(); },
     BorderStep::kShapingSet, true},
    {"constraincurve", &kvnDbConstrainCurve::desc, &created<kvnDbConstrainCurve>,
     [](OdDbEntity* e) { as<kvnDbConstrainCurve>(e)->build(); return as<kvnDbConstrainCurve>(e)->getMinElevation(); },
     BorderStep::kShapingSet, true},
    {"building", &kvnDbBuilding::desc, &created<kvnDbBuilding>,
     [](OdDbEntity* e) {
       as<kvnDbBuilding>(e)->invalidateBuilding(true, true);
       return static_cast<const kvnDbBuilding*>(as<kvnDbBuilding>(e))->getParams().Elevation;
     },
     BorderStep::kShapingSet, false},
    {"linearfill", &kvnDbLinearFill::desc, &createdFill<kvnDbLinearFill>,
     [](OdDbEntity* e) { as<kvnDbLinearFill>(e)->rebuild(); return kNoElevation; }, BorderStep::kUpdateList, false},
    {"areafill", &kvnDbAreaFill::desc, &createdFill<kvnDbAreaFill>,
     [](OdDbEntity* e) { as<kvnDbAreaFill>(e)->rebuild(); return kNoElevation; }, BorderStep::kUpdateList, false},
    {"road", &kvnDbRoad::desc, &created<kvnDbRoad>,
     [](OdDbEntity* e) { as<kvnDbRoad>(e)->BuildRoad(true); return kNoElevation; }, BorderStep::kShapingSet, false},
    {"patio", &kvnDbPatio::desc, &created<kvnDbPatio>,
     [](OdDbEntity* e) { as<kvnDbPatio>(e)->BuildPatio(true); return as<kvnDbPatio>(e)->getElevation(); },
     BorderStep::kShapingSet, false},
    {"stair", &kvnDbStair::desc, &created<kvnDbStair>,
     [](OdDbEntity* e) { as<kvnDbStair>(e)->Build(true); return kNoElevation; }, BorderStep::kShapingSet, false},
  };
  return kinds;
}

QString lowerType(const kvnKeyValueDictionary& record) { return record.value(kEntityType).toString().toLower(); }

QString templateOf(const kvnKeyValueDictionary& record)
{
  return record.value(QStringLiteral("Template")).toString();
}

void setParameters(OdDbEntity* entity, const kvnKeyValueDictionary& record)
{
  // An entity without the parameter interface is passed over silently and keeps its defaults.
  if (kvnIParametersEntity* parameters = dynamic_cast<kvnIParametersEntity*>(entity))
    parameters->setParametersByDictionary(record);
}

// The spline of a curve, its NURBS copied into the target (projected on the XY plane when asked).
OdDbSplinePtr splineOf(const OdDbCurvePtr& curve)
{
  return curve.isNull() ? OdDbSplinePtr() : kvnOCXSplineOps::ocApproximateSplineFromDbCurve(curve);
}

void copyNurbs(OdDbSpline* from, OdDbSpline* to, bool project)
{
  OdGePlane plane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  kvnOCTools::copySplineData(from, to, project ? &plane : nullptr, false);
}

// Runs the step inside a transaction: a failure takes back what it changed.
bool undoable(OdDbDatabase* pDb, const std::function<bool()>& step)
{
  // Only an exception rolls back. A step that returns false still has its transaction ended
  // normally, so it must return false before it changes anything, as convertBorder and convertSite
  // do.
  pDb->startTransaction();
  try
  {
    const bool done = step();
    pDb->endTransaction();
    return done;
  }
  catch (...)
  {
    pDb->abortTransaction();
    throw;
  }
}

QString describe(const std::exception_ptr& failure)
{
  // Rethrowing is the way to sort a stored exception by its type; one that is neither of the two
  // known types falls through to the general text.
  try
  {
    std::rethrow_exception(failure);
  }
  catch (const OdError& error)
  {
    return error.description().toQString();
  }
  catch (const std::exception& error)
  {
    return QString::fromLocal8Bit(error.what());
  }
  catch (...)
  {
  }
  return QObject::tr("unknown error");
}

} // namespace

// Finds one curve for any entity. A curve is returned itself, not as a copy, so the result may be
// the very entity passed in. Anything else is exploded: a single piece is followed further,
// several are joined into a composite curve. Null means that no curve was found.
OdDbCurvePtr curveFromEntity(OdDbEntity* entity)
{
  std::function<OdDbCurvePtr(OdDbEntity*, int)> curveOf = [&curveOf](OdDbEntity* e, int depth) -> OdDbCurvePtr {
    if (!e)
      return OdDbCurvePtr();
    if (OdDbCurve* curve = OdDbCurve::cast(e).get())
      return OdDbCurvePtr(curve);
    // Pieces that explode into pieces again are followed a bounded depth.
    if (depth >= 64)
      return OdDbCurvePtr();
    OdRxObjectPtrArray pieces;
    if (e->explode(pieces) != eOk || pieces.isEmpty())
      return OdDbCurvePtr();
    if (pieces.size() == 1)
      return curveOf(OdDbEntity::cast(pieces[0]).get(), depth + 1);
    OdGeCurve3dPtrArray geCurves;
    for (const OdRxObjectPtr& piece : pieces)
    {
      OdDbCurvePtr curve = curveOf(OdDbEntity::cast(piece).get(), depth + 1);
      OdGeCurve3d* geCurve = nullptr;
      // Pieces without a curve are dropped rather than failing the whole entity. The shared
      // pointer takes over the curve that getOdGeCurve allocated.
      if (!curve.isNull() && curve->getOdGeCurve(geCurve) == eOk && geCurve)
        geCurves.push_back(OdSharedPtr<OdGeCurve3d>(geCurve));
    }
    if (geCurves.isEmpty())
      return OdDbCurvePtr();
    // Pieces whose ends meet within 1e-6 form a chain. Only the first chain is used below;
    // separate further chains do not reach the result.
    OdArray<OdGeCurve3dPtrArray> chains = kvnOCTools::sortConnectedCurves(geCurves, false, 1e-6);
    if (chains.isEmpty() || chains[0].isEmpty())
      return OdDbCurvePtr();
    OdGeCompositeCurve3d chain(chains[0]);
    OdSmartPtr<kvnDbCompositeCurve> composite = kvnDbCompositeCurve::createObject();
    if (OdDbDatabase* pDb = e->database())
      composite->setDatabaseDefaults(pDb);
    composite->setGeCurve(&chain, nullptr);
    return OdDbCurvePtr(composite);
  };
  return curveOf(entity, 0);
}

// Takes over the point modes of an extended spline; for any other source every point becomes a
// Bezier corner. The list and its length come from the target in that case, so the curve must
// already have been copied into it.
void copyPointModes(OdDbEntity* entity, const OdDbSpline* spline)
{
  kvnDbXSpline* target = kvnDbXSpline::cast(entity).get();
  if (!target)
    return;
  if (const kvnDbXSpline* source = kvnDbXSpline::cast(spline).get())
  {
    target->setPointModes(source->pointModes(), false);
    return;
  }
  kvnPointModeArray modes = target->pointModes();
  for (auto& mode : modes)
    mode = kvnOdDbSplineStaticEx::BezierCorner;
  target->setPointModes(modes, false);
}

bool applyTemplateStyle(OdDbEntity*, const QString&) { return false; }

// The largest double stands for "no elevation yet", so the first one reported always replaces it.
// finishBorder recognises it by comparing with half that value.
kvnPlainConversion::kvnPlainConversion(OdDbDatabase* pDb)
  : m_pDb(pDb), m_lowestElevation(std::numeric_limits<double>::max())
{
}

void kvnPlainConversion::skip(OdDbEntity* entity, const QString& reason)
{
  ++m_skipped;
  const QString line =
    QObject::tr("Entity %1 was not converted: %2").arg(entity->getDbHandle().ascii().toQString(), reason);
  if (IkvnConsole* console = getConsole())
    console->putMessage(line);
  else
    qWarning("%s", qPrintable(line));
}

// Keeps one entity's failure from ending the run. The transaction restores the drawing but not the
// members of this object, so the converters set m_border and count the entity only after its
// building steps have succeeded.
void kvnPlainConversion::convertOrSkip(OdDbEntity* entity, bool (kvnPlainConversion::*convert)(OdDbEntity*))
{
  try
  {
    // The result is dropped: false means the entity was not concerned, which is neither converted
    // nor skipped.
    undoable(m_pDb, [&] { return (this->*convert)(entity); });
  }
  catch (...)
  {
    skip(entity, describe(std::current_exception()));
  }
}

void kvnPlainConversion::convertBorderEntity(OdDbEntity* entity, bool& stop)
{
  stop = false;
  // A finished border may still carry its record and would otherwise be converted again.
  if (!entity || entity->isKindOf(kvnDbBorder::desc()))
    return;
  convertOrSkip(entity, &kvnPlainConversion::convertBorder);
}

bool kvnPlainConversion::convertBorder(OdDbEntity* entity)
{
  const kvnKeyValueDictionary record = readKeyValueXData(entity);
  if (!record.contains(kEntityType) || lowerType(record) != QLatin1String("border"))
    return false;
  OdDbSplinePtr spline = splineOf(curveFromEntity(entity));
  if (spline.isNull())
    throw OdError(OdString::fromQString(QObject::tr("no curve can be made of it")));
  kvnDbBorderPtr border = kvnDbBorder::createObject();
  border->setDatabaseDefaults(m_pDb);
  border->resetUnits(m_pDb);
  copyNurbs(spline, border, false);
  applyTemplateStyle(border, templateOf(record));
  border->setParametersByDictionary(record);
  // The second copy makes sure that the border ends with the source's curve, whatever setting the
  // parameters did to it.
  copyNurbs(spline, border, false);
  entity->upgradeOpen();
  // The new border takes the old entity's place under the same id and handle, keeping its extended
  // data. The source must be open for write, and the border has an id only from here on.
  entity->handOverTo(border, true, true);
  // Stays off while the site entities are added; finishBorder turns it on again.
  border->SetAutoBuild(false);
  border->BuildTerrain(OdDbObjectId(), false);
  // With several border records the last one converted is the border the site pass uses.
  m_border = border->objectId();
  m_borderFromExtents = false;
  ++m_converted;
  return true;
}

// Provides a border when the first pass converted none: the drawing's main border if it has one,
// else a rectangle around the model space. It runs outside the per-entity transactions, so a
// failure here reaches the caller.
void kvnPlainConversion::makeBorderFromExtents()
{
  if (!m_border.isNull())
    return;
  // A drawing that has its main border gets no second one.
  const OdDbObjectId main = kvnDbBorder::getMainBorderId(m_pDb);
  if (!main.isNull() && !main.isErased())
  {
    m_border = main;
    // Lets finishBorder leave this border's automatic build as it found it.
    m_borderExisting = true;
    return;
  }
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdGeExtents3d extents;
  double margin = 0.0;
  const bool valid = space->getGeomExtents(extents) == eOk && extents.maxPoint().x >= extents.minPoint().x &&
                     extents.maxPoint().y >= extents.minPoint().y && extents.maxPoint().z >= extents.minPoint().z;
  // A tenth of the width serves both directions: extents of 200 by 40 from the origin give a
  // margin of 20 and a border from (-20, -20) to (220, 60). Without usable extents it is a square
  // of 100 around the origin, with no margin.
  if (valid)
    margin = std::fabs((extents.maxPoint().x - extents.minPoint().x) / 10.0);
  else
    extents.set(OdGePoint3d(-50, -50, 0), OdGePoint3d(50, 50, 0));
  const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
  // Heights are only logged; the corners below all lie at zero.
  if (std::fabs(lo.z) > 1e-10 || std::fabs(hi.z) > 1e-10)
    qDebug().nospace() << "Info: Drawing is not 2D Z Range is " << lo.z << " " << hi.z;
  qDebug().nospace() << "Creating mainBorder from extensions min:" << lo.x << "," << lo.y << "," << lo.z
                     << " max:" << hi.x << "," << hi.y << "," << hi.z;
  OdGePoint3dArray points;
  // The first corner is repeated as the fifth point to close the outline.
  for (const OdGePoint3d& p : {OdGePoint3d(lo.x - margin, lo.y - margin, 0), OdGePoint3d(lo.x - margin, hi.y + margin, 0),
                               OdGePoint3d(hi.x + margin, hi.y + margin, 0), OdGePoint3d(hi.x + margin, lo.y - margin, 0),
                               OdGePoint3d(lo.x - margin, lo.y - margin, 0)})
    points.push_back(p);
  OdSmartPtr<kvnDbXSpline> spline = kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp);
  kvnDbBorderPtr border = kvnDbBorder::createObject();
  copyNurbs(spline, border, true);
  border->setDatabaseDefaults(m_pDb);
  border->resetUnits(m_pDb);
  border->SetAutoBuild(false);
  // The border joins the drawing before its terrain is built, and its id comes from this call.
  m_border = space->appendOdDbEntity(border);
  border->BuildTerrain(OdDbObjectId(), false);
  m_borderFromExtents = true;
}

// Must run before the site pass: without a reactor on the border, addToShapingSet adds nothing and
// gives no sign of it.
void kvnPlainConversion::prepareBorder()
{
  if (m_border.isNull())
    return;
  kvnDbBorderPtr border = m_border.safeOpenObject(OdDb::kForWrite);
  if (border->isDbTerrainReactorNull())
    border->createReactor();
}

void kvnPlainConversion::addToShapingSet(OdDbEntity* entity)
{
  if (m_border.isNull())
    return;
  kvnDbBorderPtr border = m_border.safeOpenObject(OdDb::kForWrite);
  if (!border->isDbTerrainReactorNull())
    border->addEntityNoChecks(m_pDb, entity);
}

void kvnPlainConversion::addToUpdateList(const OdDbObjectId& id)
{
  if (m_border.isNull())
    return;
  kvnDbBorderPtr border = m_border.safeOpenObject(OdDb::kForWrite);
  border->AddToUpdateList(id);
}

void kvnPlainConversion::convertSiteEntity(OdDbEntity* entity, bool& stop)
{
  stop = false;
  if (!entity)
    return;
  convertOrSkip(entity, &kvnPlainConversion::convertSite);
}

// Finds the kind by the record's word and replaces the entity with it. The table covers the
// spline-based kinds; the pool and the placed object follow separately because their steps differ.
// A border record matches none of these and ends in false.
bool kvnPlainConversion::convertSite(OdDbEntity* entity)
{
  const kvnKeyValueDictionary record = readKeyValueXData(entity);
  if (!record.contains(kEntityType))
    return false;
  const QString word = lowerType(record);
  const QString style = templateOf(record);
  // An entity without a curve cannot take a curve-based kind.
  const auto curveOrFail = [entity]() {
    OdDbCurvePtr curve = curveFromEntity(entity);
    // Throwing, unlike returning false, rolls the entity back and counts it as skipped.
    if (curve.isNull())
      throw OdError(OdString::fromQString(QObject::tr("no curve can be made of it")));
    return curve;
  };
  for (const SiteKind& kind : siteKinds())
  {
    if (word != QLatin1String(kind.word) || entity->isKindOf(kind.desc()))
      continue;
    OdDbCurvePtr curve = curveOrFail();
    if (kind.keepsZ)
    {
      OdGePoint3dArray stretch;
      // Too few points leave the entity as it was, without counting it as skipped.
      if (curve->getStretchPoints(stretch) != eOk || stretch.size() < 2)
        return false;
    }
    OdDbSplinePtr spline = splineOf(curve);
    if (spline.isNull())
      throw OdError(OdString::fromQString(QObject::tr("no curve can be made of it")));
    OdDbSplinePtr converted = kind.create(m_pDb);
    converted->setDatabaseDefaults(m_pDb);
    // The order matters: the curve comes before its point modes, the parameters before the build,
    // and the build after the hand-over, when the new entity has its place in the drawing.
    copyNurbs(spline, converted, !kind.keepsZ);
    copyPointModes(converted, spline);
    applyTemplateStyle(converted, style);
    setParameters(converted, record);
    entity->upgradeOpen();
    entity->handOverTo(converted, true, true);
    const double elevation = kind.build(converted);
    if (kind.step == BorderStep::kShapingSet)
      addToShapingSet(converted);
    else if (kind.step == BorderStep::kUpdateList)
      addToUpdateList(converted->objectId());
    ++m_converted;
    // A pond at 2.5 and a patio at 1.0 leave 1.0 as the lowest; kinds that report NaN take no
    // part.
    if (!std::isnan(elevation))
      m_lowestElevation = std::min(m_lowestElevation, elevation);
    return true;
  }
  if (word == QLatin1String("swimpool") && !entity->isKindOf(kvnDbSwimPool::desc()))
  {
    OdDbCurvePtr curve = curveOrFail();
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::desc()->create();
    pool->setDatabaseDefaults(m_pDb);
    pool->resetUnitTransform(m_pDb);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The pool joins the model space under a new id, whereas the other kinds take over the id of
    // their source.
    space->appendOdDbEntity(pool);
    // The clone is needed because the curve can be the source entity itself, which is erased
    // below.
    pool->setCurve(OdDbCurve::cast(curve->clone()));
    applyTemplateStyle(pool, style);
    pool->setParametersByDictionary(record);
    entity->upgradeOpen();
    entity->erase();
    addToShapingSet(pool);
    pool->build(true);
    ++m_converted;
    m_lowestElevation = std::min(m_lowestElevation, pool->getParameters().Elevation);
    return true;
  }
  if (word == QLatin1String("placeobjectonsurface") && !entity->isKindOf(kvnDbPlaceObjectOnSurface::desc()))
  {
    // Needs no curve, so any entity with this word will do. The parameters are set after the
    // hand-over here, and no elevation is reported.
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
    placed->setDatabaseDefaults(m_pDb);
    placed->resetUnits(m_pDb);
    entity->upgradeOpen();
    entity->handOverTo(placed, true, true);
    placed->setParametersByDictionary(record);
    placed->disableUndoRecording(false);
    addToShapingSet(placed);
    ++m_converted;
    return true;
  }
  return false;
}

void kvnPlainConversion::finishBorder()
{
  if (m_border.isNull())
    return;
  kvnDbBorderPtr border = m_border.safeOpenObject(OdDb::kForWrite);
  // Only a rectangle made from the extents takes the lowest elevation, and only if some entity
  // reported one; a drawn or existing border keeps its own.
  if (m_borderFromExtents && m_lowestElevation < kElevationMet)
    border->setElevation(m_lowestElevation);
  if (!m_borderExisting)
    border->SetAutoBuild(true);
}
