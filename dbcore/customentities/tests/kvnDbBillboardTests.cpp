// Billboards: the frame they accept, the entity they own and file inside
// their record, the turn toward the active view, the dictionary of mappers,
// copies and a drawing saved and opened.
#include "kvnCustomEntitiesFixture.h"

#include "kvnTestSupport.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbIdMapping.h"
#include "OdDbLine.h"
#include "OdDbViewportTable.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiRecorder.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdRxObjectImpl.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Makes billboards that own a line, and reads back the mappers filed in the drawing and the points
// a billboard draws.
class BillboardTest : public CustomEntitiesTest
{
protected:
  // The billboard is not yet in the drawing, so a test that needs an object id must append it. Its
  // frame stays at the defaults, with the position at the origin and the normal (0, 1, 0).
  kvnDbBillboardPtr billboardWithLine(const OdGePoint3d& start = OdGePoint3d(0, 0, 0),
                                      const OdGePoint3d& end = OdGePoint3d(1, 0, 0))
  {
    kvnDbBillboardPtr billboard = kvnDbBillboard::createObject();
    billboard->setDatabaseDefaults(m_pDb);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(m_pDb);
    line->setStartPoint(start);
    line->setEndPoint(end);
    EXPECT_EQ(billboard->attachEntity(line), eOk);
    return billboard;
  }
  std::vector<kvnDbBillboardMapperPtr> mappers()
  {
    std::vector<kvnDbBillboardMapperPtr> found;
    OdDbDictionaryPtr dict = kvnGetBillboardDict(m_pDb).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = dict->newIterator(); !it->done(); it->next())
      found.push_back(kvnDbBillboardMapper::cast(it->objectId().openObject()));
    return found;
  }
  // The two points of the one line the billboard drew.
  static std::vector<OdGePoint3d> drawnLine(const kvnDbBillboard* billboard)
  {
    // The points of all records are put together, so a size of 2 shows that the line was drawn
    // once and no other points with it.
    const OdGiRecordedGeometry drawn = odgiRecordDrawable(billboard, nullptr);
    std::vector<OdGePoint3d> points;
    for (const OdGiRecord& record : drawn.records())
      for (OdUInt32 i = 0; i < record.points.size(); ++i)
        points.push_back(record.points[i]);
    return points;
  }
};

// A graphics view on the drawing's active viewport, looking along a direction.
class ActiveView
{
public:
  // Puts the eye 10 units back from the origin against the direction: for (-1, 0, 0) it stands at
  // (10, 0, 0) and looks toward -x. The view becomes the active viewport's for as long as this
  // object lives.
  ActiveView(OdDbDatabase* pDb, const OdGeVector3d& direction) : m_pDb(pDb)
  {
    m_pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    m_pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 600), OdGsDCPoint(800, 0)));
    m_pView = m_pDevice->createView();
    m_pDevice->addView(m_pView);
    // The up vector may not run along the viewing direction, so a view along z takes y instead.
    const OdGeVector3d up = direction.isParallelTo(OdGeVector3d::kZAxis) ? OdGeVector3d::kYAxis : OdGeVector3d::kZAxis;
    m_pView->setView(OdGePoint3d::kOrigin - direction * 10, OdGePoint3d::kOrigin, up, 10, 10);
    set(m_pView.get());
  }
  // Runs before the members are destroyed, so the viewport lets go of the view while view and
  // device still exist.
  ~ActiveView() { set(nullptr); }

private:
  void set(OdGsView* view)
  {
    // The active viewport is looked up at each call, so the same one must be active at
    // construction and destruction.
    OdDbObjectPtr vp = m_pDb->activeViewportId().safeOpenObject();
    OdDbAbstractViewportData::cast(vp)->setGsView(vp, view);
  }
  OdDbDatabase* m_pDb;
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
};

} // namespace

TEST_F(BillboardTest, SetTakesOnlyAUnitPerpendicularFrame)
{
  struct Case
  {
    const char* what;
    OdGeVector3d normal, up;
    OdResult result;
  };
  // Each vector must have unit length and the two must be perpendicular. The length cases put the
  // tolerance between 5e-11, which passes, and 1e-7, which does not. In the last case both lengths
  // are 1, but the dot product is about 0.707.
  const Case cases[] = {
    {"the defaults", OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1), eOk},
    {"a length within the tolerance", OdGeVector3d(0, 1 + 5e-11, 0), OdGeVector3d(0, 0, 1), eOk},
    {"a length beyond it", OdGeVector3d(0, 1.0000001, 0), OdGeVector3d(0, 0, 1), eInvalidInput},
    {"a normal of length 2", OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 1), eInvalidInput},
    {"an up of length 0", OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 0), eInvalidInput},
    {"normal equal to up", OdGeVector3d(0, 1, 0), OdGeVector3d(0, 1, 0), eInvalidInput},
    {"not perpendicular", OdGeVector3d(0, 1, 0), OdGeVector3d(0, std::sqrt(0.5), std::sqrt(0.5)), eInvalidInput},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnDbBillboardPtr billboard = kvnDbBillboard::createObject();
    // Starts from a normal other than the default (0, 1, 0), so a refused call that fell back to
    // the defaults would show.
    ASSERT_EQ(billboard->set(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1)), eOk);
    EXPECT_EQ(billboard->set(OdGePoint3d(1, 2, 3), c.normal, c.up), c.result);
    if (c.result == eOk)
      EXPECT_EQ(billboard->position(), OdGePoint3d(1, 2, 3));
    else
    {
      EXPECT_EQ(billboard->position(), OdGePoint3d::kOrigin) << "a refused frame changes nothing";
      EXPECT_EQ(billboard->normal(), OdGeVector3d(1, 0, 0));
    }
  }
  kvnDbBillboardPtr billboard = kvnDbBillboard::createObject();
  // A null entity is answered with an error code, not an exception, and leaves the billboard
  // empty.
  EXPECT_EQ(billboard->attachEntity(OdSmartPtr<OdDbEntity>()), eNullEntityPointer);
  EXPECT_TRUE(billboard->attachedEntity().isNull());
}

TEST_F(BillboardTest, TheEntityIsFiledInsideTheRecordAndABillboardWithoutOneReadsBack)
{
  kvnDbBillboardPtr billboard = billboardWithLine(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6));
  ASSERT_EQ(billboard->set(OdGePoint3d(7, 8, 9), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, -1)), eOk);
  // The undo and copy filers have to carry the entity just as the file filer does, or undo and
  // cloning would lose it.
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler})
  {
    OdSmartPtr<OdDbTaggedFiler> out = filer(type);
    billboard->dwgOutFields(out);
    kvnDbBillboardPtr back = kvnDbBillboard::createObject();
    ASSERT_EQ(readInto(back, out), eOk);
    // The reader must use up exactly what was written; a field too few or too many would shift
    // whatever follows in the record.
    EXPECT_TRUE(out->atEnd());
    EXPECT_EQ(back->position(), OdGePoint3d(7, 8, 9));
    EXPECT_EQ(back->normal(), OdGeVector3d(1, 0, 0));
    EXPECT_EQ(back->up(), OdGeVector3d(0, 0, -1));
    OdDbLinePtr line = OdDbLine::cast(back->attachedEntity());
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(line->startPoint(), OdGePoint3d(1, 2, 3));
    EXPECT_EQ(line->endPoint(), OdGePoint3d(4, 5, 6));
    // The line read back is an object of its own, not one shared with the billboard that was
    // written.
    EXPECT_NE(line.get(), billboard->attachedEntity().get());
  }
  // Without an entity: an empty class name, and a billboard without entity back.
  OdSmartPtr<OdDbEntity> detached = billboard->detachEntity();
  // Detaching hands the entity to the caller and keeps the frame, which the position read back
  // below confirms.
  EXPECT_FALSE(detached.isNull());
  EXPECT_TRUE(billboard->attachedEntity().isNull());
  OdSmartPtr<OdDbTaggedFiler> out = filer();
  billboard->dwgOutFields(out);
  // The target already owns a line, so reading a record without entity has to remove it, not
  // merely add none.
  kvnDbBillboardPtr back = billboardWithLine();
  ASSERT_EQ(readInto(back, out), eOk);
  EXPECT_TRUE(back->attachedEntity().isNull());
  EXPECT_EQ(back->position(), OdGePoint3d(7, 8, 9));
}

TEST_F(BillboardTest, ADamagedRecordIsRefusedWithNothingTakenOver)
{
  // The record's fields after the entity part, written by hand.
  const auto record = [this](OdInt64 stamp, const OdGeVector3d& normal, const OdGeVector3d& up, const OdString& cls,
                             bool withLine) {
    OdSmartPtr<OdDbTaggedFiler> out = filer();
    kvnDbBillboardPtr source = kvnDbBillboard::createObject();
    source->setDatabaseDefaults(m_pDb);
    // The qualified call writes the OdDbEntity part alone and passes by the billboard's override,
    // which would add its own fields.
    static_cast<OdDbEntity*>(source.get())->OdDbEntity::dwgOutFields(out);
    out->wrInt64(stamp);
    out->wrPoint3d(OdGePoint3d(5, 5, 5));
    out->wrVector3d(normal);
    out->wrVector3d(up);
    out->wrString(cls);
    if (withLine)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->dwgOutFields(out);
    }
    return out;
  };
  const OdGeVector3d y(0, 1, 0), z(0, 0, 1);
  struct Case
  {
    const char* what;
    OdSmartPtr<OdDbTaggedFiler> filed;
    OdResult result;  // eOk: thrown
    const char* message;
  };
  // Bad stamps and frames come back as result codes, while trouble with the entity is thrown as
  // OdError. The mapper is a registered class but no entity, so finding the class by name is not
  // enough. The last case names the line class and ends there, so the line's fields are missing.
  const Case cases[] = {
    {"a newer stamp", record(kvnDbBillboard::K_LAST_KNOWN_VERSION + 1, y, z, OdString(), false), eInvalidFileVersion,
     ""},
    {"a normal of length 2", record(kvnDbBillboard::K_LAST_KNOWN_VERSION, y * 2, z, OdString(), false),
     eInvalidNormal, ""},
    {"axes not perpendicular", record(kvnDbBillboard::K_LAST_KNOWN_VERSION, y, y, OdString(), false), eInvalidAxis, ""},
    {"a class that does not exist", record(kvnDbBillboard::K_LAST_KNOWN_VERSION, y, z, OD_T("NoSuchThing"), false),
     eOk, "NoSuchThing"},
    {"a class that is no entity", record(kvnDbBillboard::K_LAST_KNOWN_VERSION, y, z, OD_T("kvnDbBillboardMapper"), false),
     eOk, "kvnDbBillboardMapper"},
    {"an entity cut short", record(kvnDbBillboard::K_LAST_KNOWN_VERSION, y, z, OdDbLine::desc()->name(), false), eOk, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnDbBillboardPtr target = billboardWithLine(OdGePoint3d(9, 9, 9), OdGePoint3d(8, 8, 8));
    // The raw pointer serves only to compare identity: the target must keep this very line, not an
    // equal one.
    const OdDbEntity* kept = target->attachedEntity().get();
    if (c.result != eOk)
      EXPECT_EQ(readInto(target, c.filed), c.result);
    else
    {
      try
      {
        readInto(target, c.filed);
        ADD_FAILURE() << "read";
      }
      catch (const OdError& e)
      {
        EXPECT_TRUE(e.description().toQString().contains(QString::fromLatin1(c.message))) << e.description().toUtf8();
      }
    }
    EXPECT_EQ(target->attachedEntity().get(), kept) << "the entity shown stays";
    // The record holds the position (5, 5, 5), so a reader that stored fields before it had
    // checked them all would be caught here.
    EXPECT_EQ(target->position(), OdGePoint3d::kOrigin);
    EXPECT_EQ(target->normal(), y);
  }
  // A line class name with its fields reads.
  kvnDbBillboardPtr target = kvnDbBillboard::createObject();
  // The counterpart to the cases: the same hand-written layout reads once nothing in it is
  // damaged, so the refusals above come from the damage.
  EXPECT_EQ(readInto(target, record(kvnDbBillboard::K_LAST_KNOWN_VERSION, y, z, OdDbLine::desc()->name(), true)), eOk);
  EXPECT_FALSE(OdDbLine::cast(target->attachedEntity()).isNull());
}

// At a given depth the record holds depth + 1 billboards, the outermost included. Thus kMaxNesting
// of them, one in the other, still read, and one more makes the reader throw. Attaching and
// writing have no such limit, so the loop can build and file the record that is refused.
TEST_F(BillboardTest, BillboardsInsideBillboardsAreReadOnlySoDeep)
{
  kvnDbBillboardPtr inner = billboardWithLine();
  // depth billboards around the line's own.
  for (int depth = 1; depth <= kvnDbBillboard::kMaxNesting; ++depth)
  {
    kvnDbBillboardPtr outer = kvnDbBillboard::createObject();
    ASSERT_EQ(outer->attachEntity(inner), eOk);
    OdSmartPtr<OdDbTaggedFiler> out = filer();
    outer->dwgOutFields(out);
    kvnDbBillboardPtr back = kvnDbBillboard::createObject();
    if (depth < kvnDbBillboard::kMaxNesting)
      EXPECT_EQ(readInto(back, out), eOk) << depth;
    else
      EXPECT_THROW(readInto(back, out), OdError) << depth;
    // The billboard just written becomes the content of the next one, which adds one level each
    // turn.
    inner = outer;
  }
}

TEST_F(BillboardTest, TheEntityTurnsTowardTheActiveViewExceptAlongTheNormal)
{
  kvnDbBillboardPtr billboard = billboardWithLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  addToModelSpace(billboard);
  // The normal is (0, 1, 0): a view from the eye along +y or -y leaves the line where it is.
  struct Case
  {
    const char* what;
    OdGeVector3d view;
    OdGePoint3d end;
  };
  // The turn is about up and brings the normal onto the viewing direction. Looking along (-1, 0,
  // 0), the normal (0, 1, 0) turns by 90 degrees to (-1, 0, 0), and the line's end goes from (1,
  // 0, 0) to (0, 1, 0). For (-1, 0, -1) the part along up is dropped, which leaves the same turn.
  // Looking against the normal gives no half turn: the line stays.
  const Case cases[] = {
    {"along the normal", OdGeVector3d(0, 1, 0), OdGePoint3d(1, 0, 0)},
    {"against the normal", OdGeVector3d(0, -1, 0), OdGePoint3d(1, 0, 0)},
    {"from the side, a quarter turn about up", OdGeVector3d(-1, 0, 0), OdGePoint3d(0, 1, 0)},
    {"a view from above turns by its part in the plane", OdGeVector3d(-1, 0, -1), OdGePoint3d(0, 1, 0)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Made anew in each round, and its destructor clears the viewport again, so after the loop no
    // view is set.
    ActiveView view(m_pDb, c.view.normal());
    const std::vector<OdGePoint3d> points = drawnLine(billboard);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d::kOrigin, OdGeTol(1e-9)));
    // Compared with a tolerance, as the turned coordinates carry rounding errors.
    EXPECT_TRUE(points[1].isEqualTo(c.end, OdGeTol(1e-9))) << points[1].x << "," << points[1].y << "," << points[1].z;
  }
  // No view, and a paper-space layout current: unturned.
  EXPECT_TRUE(drawnLine(billboard)[1].isEqualTo(OdGePoint3d(1, 0, 0)));
  ActiveView side(m_pDb, OdGeVector3d(-1, 0, 0));
  m_pDb->setTILEMODE(false);
  EXPECT_TRUE(drawnLine(billboard)[1].isEqualTo(OdGePoint3d(1, 0, 0)));
  // Must be back before side is destroyed: its destructor asks for the active viewport again, and
  // TILEMODE decides which one that is.
  m_pDb->setTILEMODE(true);
  // Without an entity nothing is drawn.
  kvnDbBillboardPtr empty = kvnDbBillboard::createObject();
  EXPECT_TRUE(drawnLine(empty).empty());
}

TEST_F(BillboardTest, EachDictionaryAdditionIsAMapperOfItsOwn)
{
  kvnDbBillboardPtr billboard = billboardWithLine();
  addToModelSpace(billboard);
  // Asking twice must lead to one dictionary, not create a second.
  EXPECT_EQ(kvnGetBillboardDict(m_pDb), kvnGetBillboardDict(m_pDb));
  // The same billboard is added twice on purpose: the dictionary does not look for an existing
  // mapper, so two entries result, both leading to this billboard.
  ASSERT_EQ(kvnAddToBillboardDict(m_pDb, billboard), eOk);
  ASSERT_EQ(kvnAddToBillboardDict(m_pDb, billboard), eOk);
  std::vector<kvnDbBillboardMapperPtr> all = mappers();
  ASSERT_EQ(all.size(), 2u);
  OdDbDictionaryPtr dict = kvnGetBillboardDict(m_pDb).safeOpenObject();
  const QString key = dict->nameAt(all[0]->objectId()).toQString();
  // A UUID in text form has 36 characters, and the braces make it 38.
  EXPECT_TRUE(key.startsWith(QLatin1Char('{')) && key.endsWith(QLatin1Char('}')) && key.size() == 38) << key.toStdString();
  for (const kvnDbBillboardMapperPtr& mapper : all)
    EXPECT_EQ(mapper->getBillboard()->objectId(), billboard->objectId());

  // A mapper whose handle names nothing reads without error and has no billboard.
  OdSmartPtr<OdDbTaggedFiler> out = filer();
  // Writes the base object's part only; the stamp and handle that follow make up the mapper's own
  // fields.
  static_cast<const OdDbObject*>(all[0].get())->OdDbObject::dwgOutFields(out);
  out->wrInt64(kvnDbBillboardMapper::K_LAST_KNOWN_VERSION);
  out->wrDbHandle(OdDbHandle(0xFFFFF0));
  kvnDbBillboardMapperPtr orphan = kvnDbBillboardMapper::createObject();
  EXPECT_EQ(readInto(orphan, out), eOk);
  EXPECT_TRUE(orphan->getBillboard().isNull());
  // An erased billboard leaves its mappers, which then answer null.
  billboard->upgradeOpen();
  // Erasing needs the billboard open for write, hence the upgrade before it. The mappers stay in
  // the dictionary, so their users must expect a null billboard.
  billboard->erase();
  EXPECT_TRUE(all[0]->getBillboard().isNull());
}

TEST_F(BillboardTest, CopiesCarryTheEntityAndRegisterAMapperOfTheirOwn)
{
  kvnDbBillboardPtr billboard = billboardWithLine(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
  const OdDbObjectId id = addToModelSpace(billboard);
  kvnAddToBillboardDict(m_pDb, billboard);
  // Closes the original, so that cloning can open it through its id.
  billboard.release();

  OdDbObjectIdArray ids;
  ids.append(id);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *map);
  OdDbIdPair pair(id);
  // compute() looks up the original's id and fills in the clone's, which is valid only if the pair
  // was cloned.
  ASSERT_TRUE(map->compute(pair) && pair.isCloned());
  kvnDbBillboardPtr copy = pair.value().safeOpenObject();
  ASSERT_FALSE(OdDbLine::cast(copy->attachedEntity()).isNull());
  int ofCopy = 0;
  for (const kvnDbBillboardMapperPtr& mapper : mappers())
    ofCopy += mapper->billboardId() == copy->objectId();
  EXPECT_EQ(ofCopy, 1);
  // One mapper for the original and one for the copy: cloning must not redirect the existing one.
  EXPECT_EQ(mappers().size(), 2u);

  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDbIdMappingPtr wmap = OdDbIdMapping::createObject();
  // The mapping has to know the target drawing before wblockCloneObjects is called with it.
  wmap->setDestDb(other);
  m_pDb->wblockCloneObjects(ids, other->getModelSpaceId(), *wmap, OdDb::kDrcIgnore);
  std::vector<kvnDbBillboardPtr> there = entitiesOf<kvnDbBillboard>(other->getModelSpaceId());
  ASSERT_EQ(there.size(), 1u);
  OdDbLinePtr line = OdDbLine::cast(there[0]->attachedEntity());
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line->endPoint(), OdGePoint3d(2, 0, 0));
  OdDbDictionaryPtr dict = kvnGetBillboardDict(other).safeOpenObject();
  // Only the billboard was cloned, not its mapper, so the single entry was made in the other
  // drawing for the copy there.
  ASSERT_EQ(dict->numEntries(), 1u);
  kvnDbBillboardMapperPtr mapper = kvnDbBillboardMapper::cast(dict->newIterator()->objectId().openObject());
  EXPECT_EQ(mapper->billboardId(), there[0]->objectId());
}

TEST_F(BillboardTest, ADrawingSavedAndOpenedKeepsBillboardsWithAndWithoutEntity)
{
  kvnDbBillboardPtr withLine = billboardWithLine(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 1, 0));
  ASSERT_EQ(withLine->set(OdGePoint3d(2, 1, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1)), eOk);
  addToModelSpace(withLine);
  kvnAddToBillboardDict(m_pDb, withLine);
  kvnDbBillboardPtr without = kvnDbBillboard::createObject();
  without->setDatabaseDefaults(m_pDb);
  addToModelSpace(without);
  kvnAddToBillboardDict(m_pDb, without);
  // Both billboards are closed before the drawing is written.
  withLine.release();
  without.release();

  // Declared before the drawing read back, so it is destroyed after it, and the folder is removed
  // only when that drawing has been let go.
  QTemporaryDir dir;
  const OdString path = OdString::fromQString(QDir(dir.path()).filePath(QStringLiteral("billboards.dwg")));
  m_pDb->writeFile(path);
  OdDbDatabasePtr back = m_runtime->services().readFile(path);
  std::vector<kvnDbBillboardPtr> read = entitiesOf<kvnDbBillboard>(back->getModelSpaceId());
  ASSERT_EQ(read.size(), 2u);
  // The billboards are expected in the order they were appended: the one with the line first, the
  // empty one second.
  OdDbLinePtr line = OdDbLine::cast(read[0]->attachedEntity());
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line->endPoint(), OdGePoint3d(3, 1, 0));
  EXPECT_EQ(read[0]->normal(), OdGeVector3d(1, 0, 0));
  EXPECT_TRUE(read[1]->attachedEntity().isNull());
  OdDbDictionaryPtr dict = kvnGetBillboardDict(back).safeOpenObject();
  EXPECT_EQ(dict->numEntries(), 2u);
  // A mapper files its billboard as a handle, so each must find its object anew in the opened
  // drawing, the billboard without entity included.
  for (OdDbDictionaryIteratorPtr it = dict->newIterator(); !it->done(); it->next())
    EXPECT_FALSE(kvnDbBillboardMapper::cast(it->objectId().openObject())->getBillboard().isNull());
}
