#ifndef KVN_PATIO_TEST_FIXTURE_H
#define KVN_PATIO_TEST_FIXTURE_H

// The terrain module with its console and a drawing, and patios and stairs
// made in it as the commands make them.
#include "kvnBorderTestFixture.h"
#include "kvnDbBuilding.h"
#include "kvnDbPatio.h"
#include "kvnDbStair.h"
#include "kvnDbSwimPool.h"
#include "kvnDbVersion.h"

#include "OdDbPolyline.h"
#include "../../builders/tests/kvnRectangleOutline.h"
#include "../../builders/tests/kvnSharpSplineEntity.h"
#include "OdDbTaggedFiler.h"

#include <cmath>
#ifdef _OPENMP
#include <omp.h>
#endif

class PatioTest : public BorderDrawingTest
{
protected:
  PatioTest() : BorderDrawingTest(true) {}

  static OdGePoint3dArray rectangle(double x0, double y0, double x1, double y1, double z, bool clockwise = true)
  {
    OdGePoint3dArray points;
    if (clockwise)
      for (const OdGePoint3d& p : {OdGePoint3d(x0, y0, z), OdGePoint3d(x0, y1, z), OdGePoint3d(x1, y1, z),
                                   OdGePoint3d(x1, y0, z), OdGePoint3d(x0, y0, z)})
        points.push_back(p);
    else
      for (const OdGePoint3d& p : {OdGePoint3d(x0, y0, z), OdGePoint3d(x1, y0, z), OdGePoint3d(x1, y1, z),
                                   OdGePoint3d(x0, y1, z), OdGePoint3d(x0, y0, z)})
        points.push_back(p);
    return points;
  }

  // A spline entity through the points with sharp corners, in model space,
  // open for write (not yet built).
  template <class Entity>
  OdSmartPtr<Entity> addSplineEntity(const OdGePoint3dArray& points)
  {
    return kvnSharpSplineEntity<Entity>(m_pDb, points);
  }
  // A patio on the outline.
  kvnDbPatioPtr addPatio(const OdGePoint3dArray& outline) { return addSplineEntity<kvnDbPatio>(outline); }

  // The building closes its outline itself: the repeated first point is left off.
  kvnDbBuildingPtr addBuilding(OdGePoint3dArray points)
  {
    points.removeLast();
    kvnDbBuildingPtr building = kvnDbBuilding::createObject();
    building->setDatabaseDefaults(m_pDb);
    building->resetUnits(m_pDb);
    building->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Sharp);
    building->toggleOpenClosed();
    building->disableRebuild();
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(building);
    return building;
  }
  // A pool over the rectangle, in model space, open for write.
  kvnDbSwimPoolPtr addPool(double x, double y, double w, double h)
  {
    OdDbPolylinePtr outline = kvnRectangleOutline(x, y, w, h);
    kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
    pool->setDatabaseDefaults(m_pDb);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(pool);
    pool->setCurve(outline);
    return pool;
  }

  // A stair along the open line.
  kvnDbStairPtr addStair(const OdGePoint3dArray& line) { return addSplineEntity<kvnDbStair>(line); }
  // A stair along a quarter arc of radius 6 (times the scale) about the origin
  // (or the point given), in model space of the drawing (the test's one by
  // default), open for write (not yet built).
  kvnDbStairPtr addArcStair(OdDbDatabase* pDb = nullptr, double scale = 1.0,
                            const OdGeVector3d& centre = OdGeVector3d())
  {
    if (!pDb)
      pDb = m_pDb;
    OdGePoint3dArray arc;
    for (int i = 0; i <= 8; ++i)
    {
      const double a = 0.5 * M_PI * i / 8.0;
      arc.push_back(OdGePoint3d(6.0 * scale * std::cos(a), 6.0 * scale * std::sin(a), 0.0) + centre);
    }
    kvnDbStairPtr stair = kvnDbStair::createObject();
    kvnDbXSpline::fromPassingPoints(arc, kvnOdDbSplineStaticEx::Spline, OdSmartPtr<kvnDbXSpline>(stair.get()));
    stair->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(stair);
    stair->resetUnits(pDb);
    return stair;
  }
  static OdGePoint3dArray line(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdGePoint3dArray points;
    points.push_back(a);
    points.push_back(b);
    return points;
  }

  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type) { return OdDbTaggedFiler::create(type, m_pDb); }

  // Every field of every mesh of the cache as filed: nodes, faces, texture
  // coordinates, normals, marker ranges and slots.
  OdBinaryData meshBytes(const CEntityMeshManager& meshes)
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    meshes.dwgOutFields(f);
    f->rewind();
    return f->rdRawRest();
  }

  // The stair built on one thread and on all: the same meshes, field for field.
  void expectTheSameMeshesOnOneThreadAndOnAll(kvnDbStair* stair)
  {
#ifdef _OPENMP
    const int all = omp_get_max_threads();
    omp_set_num_threads(1);
#endif
    stair->Build(true);
    const OdBinaryData one = meshBytes(stair->meshes());
    const int count = stair->meshes().getMeshCount();
#ifdef _OPENMP
    omp_set_num_threads(all);
#endif
    stair->Build(true);
    ASSERT_GT(count, 0) << m_console->history().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stair->meshes().getMeshCount(), count);
    EXPECT_GT(one.size(), 0u);
    EXPECT_TRUE(meshBytes(stair->meshes()) == one);
  }

  static double rowValue(const CBillOfMaterials& bom, const char* name)
  {
    for (int i = 0; i < bom.rowCount(); ++i)
      if (bom.rowAt(i)->name == OdString::fromQString(QString::fromLatin1(name)))
        return bom.rowAt(i)->value;
    return -1.0;
  }

  // Builds asked for through the entity's build probe while a build runs:
  // `requests` calls of `build(entity, forced)` in the first pass the probe
  // sees, then a throw in that pass when `fail` is set.
  template <class Entity>
  struct NestedBuilds
  {
    static void (*build)(Entity*, bool);
    static int requests;
    static bool forced;
    static bool fail;
    static int nestedPasses;  // passes begun inside the nested calls
    static void probe(Entity* entity)
    {
      EXPECT_TRUE(entity->isBuilding());
      const int passes = entity->buildCount();
      for (; requests > 0; --requests)
        build(entity, forced);
      nestedPasses += entity->buildCount() - passes;
      if (fail)
      {
        fail = false;
        throw OdError(eInvalidInput, OD_T("probe"));
      }
    }
  };

  // A request while a build runs never starts a build inside it: a plain one
  // is dropped, forced ones run as one more pass after it, also after a
  // failing pass; the meshes stay those of the outline, and the render
  // sessions are suspended and resumed once.
  template <class Entity>
  void expectRequestsDuringABuildRunOnceAfterIt(Entity* entity, void (*build)(Entity*, bool))
  {
    typedef NestedBuilds<Entity> R;
    R::build = build;
    build(entity, true);
    ASSERT_GT(entity->meshes().getMeshCount(), 0) << m_console->history().join(QLatin1Char('\n')).toStdString();
    const OdBinaryData built = meshBytes(entity->meshes());
    struct Case
    {
      const char* name;
      bool forced;
      int requests;
      bool fail;
      int passes;
    };
    const Case cases[] = {
      {"a plain request is dropped", false, 1, false, 1},
      {"two forced requests run as one more pass", true, 2, false, 2},
      {"a forced request in a failing pass runs after it", true, 1, true, 2},
    };
    struct ProbeScope
    {
      ProbeScope() { Entity::setBuildProbe(&R::probe); }
      ~ProbeScope() { Entity::setBuildProbe(nullptr); }
    } scope;
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.name);
      const int before = entity->buildCount();
      R::requests = c.requests;
      R::forced = c.forced;
      R::fail = c.fail;
      R::nestedPasses = 0;
      const int suspended = app()->renderSuspensions(), resumed = app()->renderResumptions();
      build(entity, true);
      EXPECT_EQ(app()->renderSuspensions(), suspended + 1) << "one bracket around the whole call";
      EXPECT_EQ(app()->renderResumptions(), resumed + 1);
      EXPECT_EQ(R::requests, 0);
      EXPECT_EQ(R::nestedPasses, 0) << "a build ran inside the running one";
      EXPECT_EQ(entity->buildCount(), before + c.passes);
      EXPECT_FALSE(entity->isBuilding());
      EXPECT_TRUE(meshBytes(entity->meshes()) == built);
      if (c.fail)
      {
        EXPECT_TRUE(historyHas(QStringLiteral("the build failed (probe)")));
      }
    }
  }
};

template <class Entity>
void (*PatioTest::NestedBuilds<Entity>::build)(Entity*, bool) = nullptr;
template <class Entity>
int PatioTest::NestedBuilds<Entity>::requests = 0;
template <class Entity>
bool PatioTest::NestedBuilds<Entity>::forced = false;
template <class Entity>
bool PatioTest::NestedBuilds<Entity>::fail = false;
template <class Entity>
int PatioTest::NestedBuilds<Entity>::nestedPasses = 0;

#endif
