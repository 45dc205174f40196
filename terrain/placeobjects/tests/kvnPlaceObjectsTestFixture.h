#ifndef KVN_PLACE_OBJECTS_TEST_FIXTURE_H
#define KVN_PLACE_OBJECTS_TEST_FIXTURE_H

// The terrain module with the console and a drawing, a test owner derived
// from the constraint curve that records what its placed objects tell it,
// and helpers that make placed objects.
#include "kvnBorderTestFixture.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbPlaceObjectOnSurface.h"

#include "OdDbTaggedFiler.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"
#include "kvnOdEdCommand.h"
#include "kvnTestSetob.h"

#include <QLoggingCategory>
#include <QStringList>

class kvnTestPlacedObjectOwner : public kvnDbConstrainCurve
{
public:
  ODDB_DECLARE_MEMBERS(kvnTestPlacedObjectOwner);

  OdDbObjectId pom_getOwnerObjectId() override { return objectId(); }
  bool pom_OwnerImpHoles() const override { return false; }
  void pom_EventRecalcObject(kvnIPlacedObject* placed, bool reposition) override
  {
    recalcs.push_back(reposition);
    kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed);
    if (object && reposition)
    {
      // Put back from the saved height above the owner's base at z 5.
      tagT_POINT3D p;
      OdGeVector3d n;
      object->getInsertPoint(p, n);
      p.z = 5.0 + object->userDouble(3);
      object->setInsertPoint(p, n, true);
    }
  }
  void pom_EventAddObject(kvnIPlacedObject* placed) override
  {
    if (addsBeforeError >= 0 && adds >= addsBeforeError)
      throw OdError(eInvalidInput);
    ++adds;
    if (kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed))
      object->setUserDouble(2, 7.0);
  }
  void pom_EventRemoveObject(kvnIPlacedObject*) override { ++removes; }
  void pom_GetElevationFromParent(const kvnIPlacedObject* placed, double& elevation) const override
  {
    if (const kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed))
      elevation = object->userDouble(3);
  }
  void pom_SetElevationFromParent(kvnIPlacedObject* placed, const double& elevation) override
  {
    if (kvnDbPlaceObjectOnSurface* object = kvnDbPlaceObjectOnSurface::of(placed))
      object->setUserDouble(3, elevation);
  }
  void pom_ConstrainCoordinates(double elevation, const OdGePoint3d& in, OdGePoint3d& out) const override
  {
    out = OdGePoint3d(in.x, in.y, 5.0 + elevation);
  }

  int adds = 0;
  int removes = 0;
  // Adds that pass before the next one raises an error; -1 never raises.
  static inline int addsBeforeError = -1;
  std::vector<bool> recalcs;
};
typedef OdSmartPtr<kvnTestPlacedObjectOwner> kvnTestPlacedObjectOwnerPtr;

class PlaceObjectsTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    kvnTestPlacedObjectOwner::rxInit();
  }
  void TearDown() override
  {
    kvnTestPlacedObjectOwner::rxUninit();
    BorderTest::TearDown();
  }

  static OdDbBlockTableRecordPtr modelSpace(OdDbDatabase* pDb)
  {
    return pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  }

  // A straight test owner from (0, 0) to (length, 0) in model space.
  static OdDbObjectId addOwner(OdDbDatabase* pDb, double length = 10.0)
  {
    kvnTestPlacedObjectOwnerPtr owner = kvnTestPlacedObjectOwner::createObject();
    OdGePoint3dArray points;
    points.push_back(OdGePoint3d(0, 0, 0));
    points.push_back(OdGePoint3d(length, 0, 0));
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(owner.get()));
    owner->setDatabaseDefaults(pDb);
    return modelSpace(pDb)->appendOdDbEntity(owner);
  }

  // A placed object at the point in model space.
  static OdDbObjectId addPlaced(OdDbDatabase* pDb, const OdGePoint3d& at,
                                const OdGeVector3d& normal = OdGeVector3d::kZAxis)
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
    placed->setDatabaseDefaults(pDb);
    const OdDbObjectId id = modelSpace(pDb)->appendOdDbEntity(placed);
    placed->setInsertPoint(at, normal, true);
    return id;
  }

  static kvnTestPlacedObjectOwnerPtr owner(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite)
  {
    return kvnTestPlacedObjectOwner::cast(id.safeOpenObject(mode).get());
  }
  // A placed object at the point in model space, on the owner's list.
  static OdDbObjectId addListed(OdDbDatabase* pDb, const OdDbObjectId& ownerId, const OdGePoint3d& at)
  {
    const OdDbObjectId id = addPlaced(pDb, at);
    owner(ownerId)->addPlacedObject(id);
    return id;
  }
  // The owner lists the one object and no other.
  static void expectListsOnly(const OdDbObjectId& ownerId, const OdDbObjectId& id)
  {
    kvnTestPlacedObjectOwnerPtr o = owner(ownerId, OdDb::kForRead);
    ASSERT_EQ(o->placedObjectCount(), 1);
    EXPECT_EQ(o->placedObjectIdAt(0), id);
  }
  static kvnDbPlaceObjectOnSurfacePtr placed(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite)
  {
    return kvnDbPlaceObjectOnSurface::cast(id.safeOpenObject(mode).get());
  }
  static OdGePoint3d insertOf(const OdDbObjectId& id)
  {
    tagT_POINT3D p;
    OdGeVector3d n;
    placed(id, OdDb::kForRead)->getInsertPoint(p, n);
    return toGePoint(p);
  }
};

// The trace lines of the placed objects' logging category while it lives,
// debug lines switched on; other messages go where they went before.
class kvnPlaceObjectTraces
{
public:
  kvnPlaceObjectTraces()
  {
    lines().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("kvn.terrain.placeobjects.debug=true"));
    previous() = qInstallMessageHandler(&keep);
  }
  ~kvnPlaceObjectTraces()
  {
    qInstallMessageHandler(previous());
    QLoggingCategory::setFilterRules(QString());
  }
  kvnPlaceObjectTraces(const kvnPlaceObjectTraces&) = delete;
  kvnPlaceObjectTraces& operator=(const kvnPlaceObjectTraces&) = delete;
  QString text() const { return lines().join(QLatin1Char('\n')); }

private:
  static QStringList& lines()
  {
    static QStringList kept;
    return kept;
  }
  static QtMessageHandler& previous()
  {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
  static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    if (context.category && QLatin1String(context.category) == QLatin1String("kvn.terrain.placeobjects"))
      lines() << message;
    else if (previous())
      previous()(type, context, message);
  }
};

#endif
