#ifndef KVN_SITE_OBJECT_TEST_FIXTURE_H
#define KVN_SITE_OBJECT_TEST_FIXTURE_H

// What the site objects' tests share: a point list, an object on a spline in
// model space, a record written and rewound, the vertices of the meshes, and
// the curb's and the hedge's fixtures, and the commands' fixture.
#include "kvnBorderTestFixture.h"

#include <QRegularExpression>
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbPolyMesh.h"
#include "../../builders/tests/kvnSharpSplineEntity.h"

#include "OdDbObjectIterator.h"
#include "OdDbTaggedFiler.h"

#include <QSettings>

#include <initializer_list>
#include <vector>

inline OdGePoint3dArray points(std::initializer_list<OdGePoint3d> list) { return OdGePoint3dArray(list); }

// Every vertex of the object's meshes, in world coordinates.
template <class Entity>
std::vector<OdGePoint3d> meshVertices(const Entity& object)
{
  std::vector<OdGePoint3d> all;
  for (int i = 0; i < object.meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (!object.meshManager().getMeshAt(i, mesh) || mesh.isNull())
      continue;
    for (const kvn::polymesh::Vertex& v : mesh->getVertices())
      all.push_back(OdGePoint3d(v.getPosition()).transformBy(mesh->getTransformation()));
  }
  return all;
}

// The box of all the object's meshes.
template <class Entity>
OdGeExtents3d meshExtents(const Entity& object)
{
  OdGeExtents3d box;
  for (const OdGePoint3d& p : meshVertices(object))
    box.addPoint(p);
  return box;
}

class SiteObjectTest : public BorderTest
{
protected:
  // The builds of the kind the console has told of ("Hedge time = ...").
  int buildsOf(const char* kind) const
  {
    return m_console->history().filter(QRegularExpression(QStringLiteral("^%1 time = ").arg(QLatin1String(kind)))).size();
  }

  // A new Entity on a spline through the points, with the drawing's defaults
  // and unit, appended to model space.
  template <class Entity>
  static OdSmartPtr<Entity> placeOnSpline(OdDbDatabase* pDb, const OdGePoint3dArray& through)
  {
    return kvnSharpSplineEntity<Entity>(pDb, through);
  }

  // Such an object in a drawing of the unit, with the parameters, built unless told.
  template <class Entity, class Params>
  static OdSmartPtr<Entity> addOnSpline(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> through,
                                        const Params& p, bool build, OdDb::UnitsValue units = OdDb::kUnitsMeters)
  {
    pDb->setINSUNITS(units);
    OdSmartPtr<Entity> object = placeOnSpline<Entity>(pDb, points(through));
    object->setParams(p, build);
    return object;
  }

  static OdSmartPtr<OdDbTaggedFiler> written(const OdDbObject* object, OdDbDatabase* pDb,
                                             OdDb::FilerType type = OdDb::kCopyFiler)
  {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(type, pDb);
    object->dwgOutFields(f);
    f->seek(0, OdDb::kSeekFromStart);
    return f;
  }

  // The object written for undo and read into a new one: read whole, with the
  // same parameters, mesh count and bill of materials. Null when not read.
  template <class Entity>
  static OdSmartPtr<Entity> readBackAlike(const Entity& object, OdDbDatabase* pDb)
  {
    OdSmartPtr<OdDbTaggedFiler> f = written(&object, pDb, OdDb::kUndoFiler);
    OdSmartPtr<Entity> read = Entity::createObject();
    const OdResult res = read->dwgInFields(f);
    EXPECT_EQ(res, eOk);
    if (res != eOk)
      return OdSmartPtr<Entity>();
    EXPECT_EQ(read->getParams(), object.getParams());
    EXPECT_EQ(read->meshManager().getMeshCount(), object.meshManager().getMeshCount());
    EXPECT_EQ(read->getBOMForRead().getId(), object.getBOMForRead().getId());
    return read;
  }

  // A record of the object whose version word is above Entity::kVersion is refused.
  template <class Entity>
  static void expectANewerVersionRefused(const Entity& object, OdDbDatabase* pDb)
  {
    OdSmartPtr<OdDbTaggedFiler> g = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    object.kvnTerrainXSplineParent::dwgOutFields(g);
    g->wrInt32(Entity::kVersion + 1);
    g->seek(0, OdDb::kSeekFromStart);
    EXPECT_EQ(Entity::createObject()->dwgInFields(g), eInvalidFileVersion);
  }
};

// The objects of Entity in the drawing's model space.
template <class Entity>
std::vector<OdDbObjectId> idsIn(OdDbDatabase* pDb)
{
  return modelSpaceIdsOf<Entity>(pDb);
}

template <class Entity>
std::vector<OdSmartPtr<Entity>> objectsIn(OdDbDatabase* pDb)
{
  std::vector<OdSmartPtr<Entity>> objects;
  for (const OdDbObjectId& id : idsIn<Entity>(pDb))
    objects.push_back(Entity::cast(id.safeOpenObject().get()));
  return objects;
}

// A command's test: the settings section the command keeps its options in is
// cleared before and after.
class SiteObjectCommandTest : public SiteObjectTest
{
protected:
  explicit SiteObjectCommandTest(const char* section) : m_section(QLatin1String(section)) {}
  void SetUp() override
  {
    SiteObjectTest::SetUp();
    settings().remove(m_section);
  }
  void TearDown() override
  {
    settings().remove(m_section);
    SiteObjectTest::TearDown();
  }
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }
  // The module's command of type Command; null when it has none.
  template <class Command>
  Command* commandOf() const
  {
    return m_module->commands()->find<Command>();
  }

  // The first run of the command (as typed) in a new drawing in metres over a
  // 30 m terrain 1 m high, from 2,2 to 12,2: one Entity, built with one
  // material slot and on the terrain's update list, its width (under
  // widthSuffix) and the drawing's unit remembered. Null when not one is drawn.
  template <class Entity>
  OdSmartPtr<Entity> expectAFirstRunDrawsOne(const char* command, const char* widthSuffix)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    const OdDbObjectId borderId = addBorder(pDb, square(30.0, 1.0), true);
    m_console->runScript({QLatin1String(command), QStringLiteral("2,2"), QStringLiteral("12,2"), QString()});
    const std::vector<OdDbObjectId> ids = idsIn<Entity>(pDb);
    EXPECT_EQ(ids.size(), 1u);
    if (ids.size() != 1)
      return OdSmartPtr<Entity>();
    OdSmartPtr<Entity> object = Entity::cast(ids[0].safeOpenObject().get());
    EXPECT_GT(object->meshManager().getMeshCount(), 0);
    EXPECT_TRUE(object->materialManager());
    EXPECT_EQ(object->materialManager() ? object->materialManager()->getCount() : 0, 1);
    EXPECT_TRUE(kvnDbBorder::cast(borderId.safeOpenObject().get())->updateList().contains(ids[0]));
    EXPECT_NEAR(settings().value(m_section + QLatin1String(widthSuffix)).toDouble(), 0.3, 1e-12);
    EXPECT_EQ(settings().value(m_section + QStringLiteral("/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
    return object;
  }

private:
  QString m_section;
};

// The lofted objects' shared fields in a hand-made record: no material
// manager, no meshes, the object's unit, an empty bill.
template <class Entity>
void writeSharedFields(OdDbDwgFiler* f, const Entity& object)
{
  f->wrBool(false);
  CEntityMeshManager().dwgOutFields(f);
  object.unitTransform().dwgOutFields(f);
  CBillOfMaterials().dwgOutFields(f);
}

// A property page of an object: its source, id and index, and its title (null: not checked).
struct SiteObjectPage
{
  OdPropBasePtr source;
  int id, index;
  const char* title;
};

// Each page, a Source, stands for the object with its id and index (and
// title) and writes its values.
template <class Source>
void expectPages(const OdDbObjectId& object, std::initializer_list<SiteObjectPage> pages)
{
  for (const SiteObjectPage& p : pages)
  {
    Source* source = dynamic_cast<Source*>(p.source.get());
    ASSERT_NE(source, nullptr) << p.id;
    source->setObjectStub(object);
    EXPECT_EQ(source->getPageId(), p.id);
    EXPECT_EQ(source->getPageIndex(), p.index);
    if (p.title)
    {
      EXPECT_EQ(source->getDisplayName(), OdString(p.title));
    }
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml)) << p.id;
  }
}

class CurbTest : public SiteObjectTest
{
public:
  // A curb through the points in model space, metres, built unless told.
  static kvnDbCurbPtr addCurb(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> through, bool build = true)
  {
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    SCurbParameters p;
    p.setDefaults(pDb);
    p.cornerMaxWidth = 0.6;
    return addOnSpline<kvnDbCurb>(pDb, through, p, build);
  }
};

class HedgeTest : public SiteObjectTest
{
public:
  // A hedge through the points in model space, metres, built unless told.
  static kvnDbHedgePtr addHedge(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> through, bool build = true,
                                const SHedgeParameters& p = SHedgeParameters())
  {
    return addOnSpline<kvnDbHedge>(pDb, through, p, build);
  }
};

#endif
