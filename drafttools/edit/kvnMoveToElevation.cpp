// "moveto": the selection onto a typed elevation, one undo step.
#include "kvnMoveToElevation.h"

#include "kvnDraftToolsCommands.h"
#include "kvnEditCommandFrame.h"

#include "kvnDrawingHelpers.h"

#include "IkvnMessages.h"
#include "OdDb2dPolyline.h"
#include "OdDbBlockReference.h"
#include "OdDbCircle.h"
#include "OdDbDimension.h"
#include "OdDbEditScopes.h"
#include "OdDbHatch.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbPoint.h"
#include "OdDbText.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGePlane.h"

#include <QMessageBox>
#include <QObject>

#include <cmath>

namespace kvn {
namespace drafttools {

namespace {

template <class T>
OdSmartPtr<T> as(OdDbEntity* entity)
{
  return entity->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(entity)) : OdSmartPtr<T>();
}

// The point of a getter and setter pair with the new z.
template <class T, class Get, class Set>
void lift(T* object, Get get, Set set, double z)
{
  OdGePoint3d p = (object->*get)();
  p.z = z;
  (object->*set)(p);
}

template <class T>
void lift2(T* d, double z, const OdGeVector3d& normal)
{
  d->setElevation(z);
  d->setNormal(normal);
}

// The first listed kind of dimension the entity is of, flattened; false for none.
bool flattenDimension(OdDbEntity* e, double z, const OdGeVector3d& n)
{
  if (auto d = as<OdDb2LineAngularDimension>(e))
  {
    lift(d.get(), &OdDb2LineAngularDimension::arcPoint, &OdDb2LineAngularDimension::setArcPoint, z);
    d->setElevation(z);
    d->setNormal(n);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    lift(d.get(), &OdDb2LineAngularDimension::xLine1End, &OdDb2LineAngularDimension::setXLine1End, z);
    lift(d.get(), &OdDb2LineAngularDimension::xLine1Start, &OdDb2LineAngularDimension::setXLine1Start, z);
    lift(d.get(), &OdDb2LineAngularDimension::xLine2End, &OdDb2LineAngularDimension::setXLine2End, z);
    lift(d.get(), &OdDb2LineAngularDimension::xLine2Start, &OdDb2LineAngularDimension::setXLine2Start, z);
    lift(d.get(), &OdDbDimension::dimBlockPosition, &OdDbDimension::setDimBlockPosition, z);
    return true;
  }
  if (auto d = as<OdDb3PointAngularDimension>(e))
  {
    lift(d.get(), &OdDb3PointAngularDimension::arcPoint, &OdDb3PointAngularDimension::setArcPoint, z);
    lift(d.get(), &OdDb3PointAngularDimension::centerPoint, &OdDb3PointAngularDimension::setCenterPoint, z);
    d->setElevation(z);
    d->setNormal(n);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    lift(d.get(), &OdDb3PointAngularDimension::xLine1Point, &OdDb3PointAngularDimension::setXLine1Point, z);
    lift(d.get(), &OdDb3PointAngularDimension::xLine2Point, &OdDb3PointAngularDimension::setXLine2Point, z);
    return true;
  }
  // Rotated before aligned: it derives from it.
  if (auto d = as<OdDbRotatedDimension>(e))
  {
    lift(d.get(), &OdDbDimension::dimBlockPosition, &OdDbDimension::setDimBlockPosition, z);
    lift(d.get(), &OdDbAlignedDimension::dimLinePoint, &OdDbAlignedDimension::setDimLinePoint, z);
    lift(d.get(), &OdDbRotatedDimension::jogSymbolPosition, &OdDbRotatedDimension::setJogSymbolPosition, z);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    lift(d.get(), &OdDbAlignedDimension::xLine1Point, &OdDbAlignedDimension::setXLine1Point, z);
    lift(d.get(), &OdDbAlignedDimension::xLine2Point, &OdDbAlignedDimension::setXLine2Point, z);
    d->setElevation(z);
    d->setNormal(n);
    return true;
  }
  if (auto d = as<OdDbAlignedDimension>(e))
  {
    lift(d.get(), &OdDbDimension::dimBlockPosition, &OdDbDimension::setDimBlockPosition, z);
    lift(d.get(), &OdDbAlignedDimension::dimLinePoint, &OdDbAlignedDimension::setDimLinePoint, z);
    d->setElevation(z);
    d->setNormal(n);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    lift(d.get(), &OdDbAlignedDimension::xLine1Point, &OdDbAlignedDimension::setXLine1Point, z);
    lift(d.get(), &OdDbAlignedDimension::xLine2Point, &OdDbAlignedDimension::setXLine2Point, z);
    return true;
  }
  if (auto d = as<OdDbArcDimension>(e))
  {
    lift(d.get(), &OdDbArcDimension::arcPoint, &OdDbArcDimension::setArcPoint, z);
    lift(d.get(), &OdDbArcDimension::centerPoint, &OdDbArcDimension::setCenterPoint, z);
    lift(d.get(), &OdDbDimension::dimBlockPosition, &OdDbDimension::setDimBlockPosition, z);
    d->setElevation(z);
    lift(d.get(), &OdDbArcDimension::leader1Point, &OdDbArcDimension::setLeader1Point, z);
    lift(d.get(), &OdDbArcDimension::leader2Point, &OdDbArcDimension::setLeader2Point, z);
    d->setNormal(n);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    lift(d.get(), &OdDbArcDimension::xLine1Point, &OdDbArcDimension::setXLine1Point, z);
    lift(d.get(), &OdDbArcDimension::xLine2Point, &OdDbArcDimension::setXLine2Point, z);
    return true;
  }
  if (auto d = as<OdDbDiametricDimension>(e))
  {
    lift(d.get(), &OdDbDiametricDimension::chordPoint, &OdDbDiametricDimension::setChordPoint, z);
    lift(d.get(), &OdDbDimension::dimBlockPosition, &OdDbDimension::setDimBlockPosition, z);
    d->setElevation(z);
    lift(d.get(), &OdDbDiametricDimension::farChordPoint, &OdDbDiametricDimension::setFarChordPoint, z);
    d->setNormal(n);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    return true;
  }
  if (auto d = as<OdDbOrdinateDimension>(e))
  {
    lift(d.get(), &OdDbOrdinateDimension::definingPoint, &OdDbOrdinateDimension::setDefiningPoint, z);
    lift(d.get(), &OdDbDimension::dimBlockPosition, &OdDbDimension::setDimBlockPosition, z);
    d->setElevation(z);
    lift(d.get(), &OdDbOrdinateDimension::leaderEndPoint, &OdDbOrdinateDimension::setLeaderEndPoint, z);
    d->setNormal(n);
    lift(d.get(), &OdDbOrdinateDimension::origin, &OdDbOrdinateDimension::setOrigin, z);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    return true;
  }
  // Plain radial, then jogged: neither derives from the other.
  if (auto d = as<OdDbRadialDimension>(e))
  {
    lift(d.get(), &OdDbRadialDimension::center, &OdDbRadialDimension::setCenter, z);
    lift(d.get(), &OdDbRadialDimension::chordPoint, &OdDbRadialDimension::setChordPoint, z);
    lift(d.get(), &OdDbDimension::dimBlockPosition, &OdDbDimension::setDimBlockPosition, z);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    d->setElevation(z);
    d->setNormal(n);
    return true;
  }
  if (auto d = as<OdDbRadialDimensionLarge>(e))
  {
    lift(d.get(), &OdDbRadialDimensionLarge::center, &OdDbRadialDimensionLarge::setCenter, z);
    lift(d.get(), &OdDbRadialDimensionLarge::chordPoint, &OdDbRadialDimensionLarge::setChordPoint, z);
    lift(d.get(), &OdDbDimension::dimBlockPosition, &OdDbDimension::setDimBlockPosition, z);
    lift(d.get(), &OdDbDimension::textPosition, &OdDbDimension::setTextPosition, z);
    lift(d.get(), &OdDbRadialDimensionLarge::jogPoint, &OdDbRadialDimensionLarge::setJogPoint, z);
    d->setElevation(z);
    d->setNormal(n);
    return true;
  }
  return false;
}

// The first listed kind of other entity the entity is of, flattened; false for none.
bool flattenOther(OdDbEntity* e, double z, const OdGeVector3d& n)
{
  if (auto p = as<OdDb2dPolyline>(e))
  {
    lift2(p.get(), z, n);
    return true;
  }
  if (auto p = as<OdDb3dPolyline>(e))
  {
    for (OdDbObjectIteratorPtr it = p->vertexIterator(); !it->done(); it->step())
    {
      OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::cast(it->entity(OdDb::kForWrite));
      if (!v.isNull())
        lift(v.get(), &OdDb3dPolylineVertex::position, &OdDb3dPolylineVertex::setPosition, z);
    }
    return true;
  }
  if (auto a = as<OdDbArc>(e))
  {
    lift(a.get(), &OdDbArc::center, &OdDbArc::setCenter, z);
    a->setNormal(n);
    return true;
  }
  if (auto t = as<OdDbArcAlignedText>(e))
  {
    lift(t.get(), &OdDbArcAlignedText::center, &OdDbArcAlignedText::setCenter, z);
    t->setNormal(n);
    return true;
  }
  if (auto c = as<OdDbCircle>(e))
  {
    lift(c.get(), &OdDbCircle::center, &OdDbCircle::setCenter, z);
    c->setNormal(n);
    return true;
  }
  if (auto h = as<OdDbHatch>(e))
  {
    lift2(h.get(), z, n);
    return true;
  }
  if (auto t = as<OdDbMText>(e))
  {
    lift(t.get(), &OdDbMText::location, &OdDbMText::setLocation, z);
    t->setNormal(n);
    return true;
  }
  if (auto p = as<OdDbPoint>(e))
  {
    lift(p.get(), &OdDbPoint::position, &OdDbPoint::setPosition, z);
    p->setNormal(n);
    return true;
  }
  if (auto t = as<OdDbText>(e))
  {
    lift(t.get(), &OdDbText::position, &OdDbText::setPosition, z);
    t->setNormal(n);
    return true;
  }
  return false;
}

// The first listed kind the entity is of, flattened; false for none.
bool flatten(OdDbEntity* e, double z, const OdGeVector3d& n)
{
  return flattenDimension(e, z, n) || flattenOther(e, z, n);
}

// The plane the entity lies in: its own, a block reference's through its
// position, a dimension's through its flat extents; false for none.
bool planeOf(const OdDbEntity* entity, OdGePlane& plane)
{
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  if (entity->getPlane(plane, planarity) == eOk)
    return planarity == OdDb::kPlanar;
  if (const OdDbBlockReference* reference = OdDbBlockReference::cast(entity).get())
  {
    plane.set(reference->position(), reference->normal());
    return true;
  }
  const OdDbDimension* dimension = OdDbDimension::cast(entity).get();
  OdGeExtents3d box;
  if (!dimension || !dimension->normal().isParallelTo(OdGeVector3d::kZAxis) ||
      dimension->getGeomExtents(box) != eOk || !box.isValidExtents() ||
      std::fabs(box.maxPoint().z - box.minPoint().z) > 1e-10)
    return false;
  plane.set(box.minPoint(), dimension->normal());
  return true;
}

bool askToModifyTilted()
{
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  if (!app)
    return false;
  const int answer = app->messageBox(
    QStringLiteral("MOVETO"),
    QObject::tr("There are entities on not parallel planes to current UCS. Do you want to modify them?"), QString(),
    QString(), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, 0);
  return answer == QMessageBox::Yes;
}

} // namespace

bool moveSelectionToElevation(const OdDbSelectionSet* set, OdDbDatabase* pDb, double newZ)
{
  if (!set || !pDb)
    return false;
  if (set->numEntities() == 0)
    return true;
  const OdGePlane ucs(pDb->getUCSORG(), pDb->getUCSXDIR(), pDb->getUCSYDIR());
  const OdGeVector3d normal = ucs.normal();
  bool asked = false, modifyTilted = false;
  // Each entity once: an attribute lifted with its reference, a hatch with its boundary.
  OdDbTransformOnceScope once(pDb);
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    if (id.isNull() || id.isErased())
      continue;
    OdDbObjectPtr object = id.openObject();
    if (object.isNull())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(object);
    if (entity.isNull())
      throw OdError(eNotThatKindOfClass);
    OdGePlane plane;
    if (!planeOf(entity, plane))
    {
      if (OdDbLinePtr line = OdDbLine::cast(entity))
      {
        line->upgradeOpen();
        OdGePoint3d a = line->startPoint(), b = line->endPoint();
        a.z = b.z = newZ;
        line->setStartPoint(a);
        line->setEndPoint(b);
        line->setNormal(normal);
      }
      continue;
    }
    if (plane.isParallelTo(ucs))
    {
      OdGePoint3d origin;
      OdGeVector3d u, v;
      plane.getCoordSystem(origin, u, v);
      if (std::fabs(origin.z - newZ) > 1e-10)
      {
        entity->upgradeOpen();
        entity->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, newZ - origin.z)));
      }
      continue;
    }
    if (plane.isPerpendicularTo(ucs))
      continue;
    if (!asked)
    {
      modifyTilted = askToModifyTilted();
      asked = true;
    }
    if (!modifyTilted)
      continue;
    entity->upgradeOpen();
    flatten(entity.get(), newZ, normal);
  }
  return true;
}

} // namespace drafttools
} // namespace kvn

using namespace kvn::drafttools;

void _moveto_func(OdEdCommandContext* pCmdCtx)
{
  runEditCommand(pCmdCtx, [&](const EditScope& scope) {
    SelectionLetGoAtEnd letGo(scope);
    scope.settings();
    OdDbSelectionSetPtr set = editSelection(scope, OdString::fromQString(QObject::tr("Select entities to move:")));
    const double newZ = scope.io->getReal(OdString::fromQString(QObject::tr("New z:")), 0, 0.0);
    kvn::utils::DatabaseTransactionScope move(scope.db.get(), true);
    if (!moveSelectionToElevation(set.get(), scope.db.get(), newZ))
    {
      move.abort();
      throw OdEdCancel();
    }
    move.commit();
  });
}
