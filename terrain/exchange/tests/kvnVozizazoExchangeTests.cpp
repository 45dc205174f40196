// The exchange with the outside landscape program: the export of a drawing's
// site entities as plain entities with their parameters, its target and
// temporary files, and the conversion of plain entities back into site
// entities with the border and the terrain build.
#include "kvnFillTestFixture.h"
#include "../../builders/tests/kvnClassRegistration.h"
#include "kvnVozizazoExchange.h"

#include "kvnDbBuilding.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnDbFence.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbPatio.h"
#include "kvnDbPond.h"
#include "kvnDbRoad.h"
#include "kvnDbStair.h"
#include "kvnDbSwimPool.h"
#include "kvnDbWall.h"
#include "kvnDbVersion.h"
#include "kvnKeyValueXData.h"

#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbMaterial.h"
#include "OdDbPolyline.h"
#include "OdDbText.h"
#include "OdRxClass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// An entity that files once: read back from a drawing file, it refuses to be
// written to a file again, so the export's last write fails.
class kvnWriteOnceEntity : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnWriteOnceEntity);
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override
  {
    // The base reads first; the flag is then set whatever the result was.
    const OdResult result = OdDbEntity::dwgInFields(pFiler);
    // Only a read from a drawing file sets the flag, and once set it stays. Reads through other
    // filers, such as a copy in memory, leave it as it was.
    m_readBack = m_readBack || pFiler->filerType() == OdDb::kFileFiler;
    return result;
  }
  void dwgOutFields(OdDbDwgFiler* pFiler) const override
  {
    // Both conditions are needed. A newly made entity can go to a file once, and one read back can
    // still be copied through other filers; only its second trip to a file throws.
    if (m_readBack && pFiler->filerType() == OdDb::kFileFiler)
      throw OdError(eFileWriteError);
    OdDbEntity::dwgOutFields(pFiler);
  }

protected:
  kvnWriteOnceEntity() = default;

private:
  // Kept in memory and not filed, so each object starts with false, including the one created
  // while a drawing is read.
  bool m_readBack = false;
};
typedef OdSmartPtr<kvnWriteOnceEntity> kvnWriteOnceEntityPtr;

} // namespace

ODRX_DEFINE_MEMBERS_EX(kvnWriteOnceEntity, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNWRITEONCE"), OD_T("kvnTest"))

namespace {

// One kind of site entity. The type is the word the export writes as EntityType. The class
// description is held as a function and called when needed, so filling the table does not depend
// on the class being ready. Objects are handed out as splines, the base these kinds share.
struct Kind
{
  const char* type;
  OdRxClass* (*desc)();
  std::function<OdDbSplinePtr()> create;
};

// Tests pick rows by position, 0 for the wall and 6 for the patio, so a new kind belongs at the
// end.
const std::vector<Kind>& kinds()
{
  static const std::vector<Kind> all = {
    {"Wall", &kvnDbWall::desc, [] { return OdDbSplinePtr(kvnDbWall::createObject()); }},
    {"Fence", &kvnDbFence::desc, [] { return OdDbSplinePtr(kvnDbFence::createObject()); }},
    {"Pond", &kvnDbPond::desc, [] { return OdDbSplinePtr(kvnDbPond::createObject()); }},
    {"ContourLine", &kvnDbContourLine::desc, [] { return OdDbSplinePtr(kvnDbContourLine::createObject()); }},
    {"ConstrainCurve", &kvnDbConstrainCurve::desc, [] { return OdDbSplinePtr(kvnDbConstrainCurve::createObject()); }},
    {"Building", &kvnDbBuilding::desc, [] { return OdDbSplinePtr(kvnDbBuilding::createObject()); }},
    {"Patio", &kvnDbPatio::desc, [] { return OdDbSplinePtr(kvnDbPatio::createObject()); }},
    {"Stair", &kvnDbStair::desc, [] { return OdDbSplinePtr(kvnDbStair::createObject()); }},
    {"Road", &kvnDbRoad::desc, [] { return OdDbSplinePtr(kvnDbRoad::createObject()); }},
    {"AreaFill", &kvnDbAreaFill::desc, [] { return OdDbSplinePtr(kvnDbAreaFill::createObject()); }},
    {"LinearFill", &kvnDbLinearFill::desc, [] { return OdDbSplinePtr(kvnDbLinearFill::createObject()); }},
  };
  return all;
}

class ExchangeTest : public FillTest
{
protected:
  // Adds the entity to the model space of the given drawing, or of the test's own when none is
  // given. The default is null because a member cannot be a default argument.
  OdDbObjectId append(OdDbEntity* entity, OdDbDatabase* pDb = nullptr)
  {
    pDb = pDb ? pDb : m_pDb.get();
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  // A site entity of the kind on a square outline, not built.
  OdDbObjectId addKind(const Kind& kind, double offset)
  {
    // A square of side 4 whose first point is repeated to close it. With offset 10 it covers x
    // from 10 to 14 and y from 0 to 4.
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : {OdGePoint3d(offset, 0, 0), OdGePoint3d(offset, 4, 0), OdGePoint3d(offset + 4, 4, 0),
                                 OdGePoint3d(offset + 4, 0, 0), OdGePoint3d(offset, 0, 0)})
      points.push_back(p);
    // The fills as their commands make them, laid out with their plants.
    if (kind.desc() == kvnDbAreaFill::desc() || kind.desc() == kvnDbLinearFill::desc())
    {
      // Both kinds of fill need the block and may be added to the same drawing, so it is defined
      // only the first time.
      if (kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("Oak")).isNull())
        addBlock("Oak");
      if (kind.desc() == kvnDbAreaFill::desc())
        return addAreaFill(points, gridParams(2, 2), {item("Oak")});
      return addLinearFill(points, {path(kPathCenter, 0.0, {spaced("Oak", 2.0)})});
    }
    OdDbSplinePtr entity = kind.create();
    // Sharp corners keep the curve on the straight sides of the square, which the export test
    // relies on when it checks each vertex. The second smart pointer refers to the same object, so
    // the entity itself is filled.
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(entity.get()));
    entity->setDatabaseDefaults(m_pDb);
    return append(entity);
  }
  // A closed polyline through the points carrying the record (under the application given).
  OdDbObjectId addPlain(const OdGePoint2dArray& points, const kvnKeyValueDictionary& record,
                        const OdString& application = OD_T("KVN"), double elevation = 0.0)
  {
    OdDbPolylinePtr polyline = OdDbPolyline::createObject();
    polyline->setDatabaseDefaults(m_pDb);
    for (unsigned int i = 0; i < points.size(); ++i)
      polyline->addVertexAt(i, points[i]);
    polyline->setClosed(true);
    polyline->setElevation(elevation);
    const OdDbObjectId id = append(polyline);
    // Starts empty and grows with each call of the loop, so all values end up in one chain that is
    // attached once.
    OdResBufPtr chain;
    for (auto it = record.begin(); it != record.end(); ++it)
      appendKeyValueXData(polyline, it.key(), it.value(), chain);
    if (application != OD_T("KVN"))
    {
      // An application name has to be registered in the drawing before extended data can be
      // attached under it.
      m_pDb->newRegApp(application);
      // The head of the chain holds the application name, so changing that one item moves the
      // whole record. With an empty record there is no chain to change, so a caller that names
      // another application must pass at least one value.
      chain->setString(application);
    }
    polyline->setXData(chain);
    return id;
  }
  // Four corners only: the polyline made from them is closed by its flag, so the first point is
  // not repeated as it is for the splines.
  static OdGePoint2dArray rectangle(double x0, double y0, double x1, double y1)
  {
    OdGePoint2dArray points;
    for (const OdGePoint2d& p : {OdGePoint2d(x0, y0), OdGePoint2d(x0, y1), OdGePoint2d(x1, y1), OdGePoint2d(x1, y0)})
      points.push_back(p);
    return points;
  }
  // Opens the written file as a separate drawing, so a test can compare it with the one still
  // open.
  OdDbDatabasePtr readBack(const QString& path)
  {
    return m_pDb->appServices()->readFile(OdString::fromQString(path));
  }
  std::vector<kvnDbBorderPtr> borders(OdDbDatabase* pDb) { return kvnModelSpaceOf<kvnDbBorder>(pDb); }
  QStringList temporaryCopies() const
  {
    // The temporary folder is shared with other programs, so tests compare this list before and
    // after and do not expect it to be empty.
    return QDir(m_pDb->appServices()->getTempPath().toQString())
      .entryList({QStringLiteral("tempDb*.dwg")}, QDir::Files);
  }
  QString target(const char* name) const { return QDir(m_out.path()).filePath(QString::fromLatin1(name)); }

  // Target folder of the test, deleted with its contents when the test object is destroyed.
  QTemporaryDir m_out;
};

} // namespace

TEST_F(ExchangeTest, EachSiteEntityBecomesAPolylineWithItsHandleAndParameters)
{
  std::vector<OdDbObjectId> ids;
  double offset = 0;
  for (const Kind& kind : kinds())
  {
    ids.push_back(addKind(kind, offset));
    // The squares are 4 wide and start 10 apart, so entity i lies between x = 10i and 10i + 4 and
    // touches no other.
    offset += 10;
  }
  const OdDbObjectId border = addBorder(m_pDb, square(200), false);
  const QString path = target("plain.dwg");
  kvnWriteExchangeDrawing(m_pDb, path);

  OdDbDatabasePtr copy = readBack(path);
  ASSERT_FALSE(copy.isNull());
  for (size_t i = 0; i < ids.size(); ++i)
  {
    const Kind& kind = kinds()[i];
    SCOPED_TRACE(kind.type);
    // The exported polyline takes over the handle, so the handle from the open drawing finds its
    // counterpart in the copy.
    OdDbObjectId there = copy->getOdDbObjectId(ids[i].getHandle());
    OdDbPolylinePtr plain = OdDbPolyline::cast(there.openObject());
    ASSERT_FALSE(plain.isNull());
    const kvnKeyValueDictionary record = readKeyValueXData(plain);
    EXPECT_EQ(record.value(QStringLiteral("EntityType")).toString(), QString::fromLatin1(kind.type));
    EXPECT_GT(plain->numVerts(), 3u);
    EXPECT_TRUE(plain->isClosed());
    for (unsigned int v = 0; v < plain->numVerts(); ++v)
    {
      OdGePoint2d p;
      plain->getPointAt(v, p);
      // Shifts the vertex back to the first square: for entity 3, x = 34 becomes 4. It must then
      // lie on one of the lines x = 0, x = 4, y = 0 or y = 4.
      const double x = p.x - 10.0 * double(i);
      const bool onSide = std::fabs(x) < 1e-6 || std::fabs(x - 4) < 1e-6 || std::fabs(p.y) < 1e-6 ||
                          std::fabs(p.y - 4) < 1e-6;
      EXPECT_TRUE(onSide) << v << ": " << p.x << ", " << p.y;
    }
    // The open drawing keeps its site entity.
    EXPECT_TRUE(ids[i].openObject()->isKindOf(kind.desc()));
  }
  EXPECT_TRUE(borders(copy).empty()) << "the border went";
  // Two outcomes are fine: the file does not know the handle at all, or knows it as erased.
  EXPECT_TRUE(copy->getOdDbObjectId(border.getHandle()).isNull() ||
              copy->getOdDbObjectId(border.getHandle()).isErased());
  // The line that stands for the border is searched by its record, because the border's handle no
  // longer leads to anything.
  bool borderLine = false;
  OdDbBlockTableRecordPtr space = copy->getModelSpaceId().safeOpenObject();
  // The cast gives null for anything that is not a polyline, and such entities are passed over.
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbPolylinePtr p = OdDbPolyline::cast(it->objectId().openObject()))
      borderLine = borderLine || readKeyValueXData(p).value(QStringLiteral("EntityType")) == QStringLiteral("Border");
  EXPECT_TRUE(borderLine);
  EXPECT_TRUE(databaseHasKvnDbVersion(m_pDb)) << "the open drawing took the stamp";
}

TEST_F(ExchangeTest, TheCommandRefusesAReadOnlyTargetAndLeavesNoTemporaryCopyBehind)
{
  addKind(kinds()[0], 0);
  // Another program's copy under the old shared name stays as it was.
  const QString shared = QDir(m_pDb->appServices()->getTempPath().toQString()).filePath(QStringLiteral("tempDb.dwg"));
  // Remembered so that the test creates the file only if it is missing and at the end removes only
  // what it created.
  const bool sharedExisted = QFile::exists(shared);
  if (!sharedExisted)
    kvn::testing::writeFile(shared, QByteArray("another program's copy"));
  // Listed after the shared file is in place, since tempDb.dwg matches the pattern too and would
  // otherwise look like a copy left behind.
  const QStringList before = temporaryCopies();

  // The space checks that the path is taken whole as one answer to the command.
  const QString path = target("with space.dwg");
  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoexport"), path}));
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(temporaryCopies(), before);
  EXPECT_TRUE(QFile::exists(shared)) << "a name of its own, not the shared one";

  const QString locked = target("locked.dwg");
  kvn::testing::writeFile(locked, QByteArray("kept"));
  // The file exists but cannot be opened for writing, so the command has to refuse it.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  m_console->runScript({QStringLiteral("vozizazoexport"), locked});
  EXPECT_TRUE(historyHas(QStringLiteral("File \"%1\" is not accessible to write").arg(locked)));
  // The message alone would not show that the file was left as it was, so its bytes are read back.
  QFile file(locked);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("kept"));
  EXPECT_EQ(temporaryCopies(), before);
  if (!sharedExisted)
    QFile::remove(shared);
}

TEST_F(ExchangeTest, AFailedWriteKeepsTheExistingTargetAndRemovesTheTemporaryCopy)
{
  // The class is needed for as long as the drawing that holds its entity. Locals are destroyed in
  // reverse order, so declaring this first makes it go last, after the drawing.
  const kvnScopedRegistration<kvnWriteOnceEntity> registered;
  OdDbDatabasePtr pDb = newDrawing();
  {
    // The block ends the hold on the entity before the export starts.
    kvnWriteOnceEntityPtr once = kvnWriteOnceEntity::createObject();
    once->setDatabaseDefaults(pDb);
    append(once, pDb);
  }
  const QStringList before = temporaryCopies();
  const QString kept = target("kept.dwg");
  kvn::testing::writeFile(kept, QByteArray("the last export"));
  try
  {
    kvnWriteExchangeDrawing(pDb, kept);
    // Reached only if the export did not throw, which would mean the failure under test never
    // happened.
    ADD_FAILURE() << "the write should fail";
  }
  catch (const OdError& error)
  {
    // Only the start is compared, because the text in the brackets depends on the error
    // underneath.
    EXPECT_TRUE(error.description().toQString().startsWith(QStringLiteral("Saving of file \"%1\" was failed (").arg(kept)))
      << error.description().toQString().toStdString();
  }
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("the last export"));
  // The export must not leave a half-written file in the target's folder either, so the old target
  // has to be the only file there.
  EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.dwg")}) << "nothing beside it";
  EXPECT_EQ(temporaryCopies(), before);
  // A folder of that name is no file to write.
  const QString folder = target("folder.dwg");
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_FALSE(kvnExchangeTargetWritable(folder));
  EXPECT_FALSE(kvnExchangeTargetWritable(QString()));
  // A file that does not exist yet is a valid target as long as it can be created in its folder.
  EXPECT_TRUE(kvnExchangeTargetWritable(target("new.dwg")));
}

TEST_F(ExchangeTest, EachKindIsConvertedFromItsPolylineUnderTheSameHandle)
{
  // One polyline to convert. The words mix upper and lower case on purpose, since the kind is
  // matched whatever the case, and two rows carry the record under DFKVN, since both application
  // names are read.
  struct Case
  {
    const char* word;
    OdRxClass* (*desc)();
    const char* application;
  };
  const Case cases[] = {
    {"WALL", &kvnDbWall::desc, "KVN"},          {"fence", &kvnDbFence::desc, "KVN"},
    {"Pond", &kvnDbPond::desc, "DFKVN"},        {"building", &kvnDbBuilding::desc, "KVN"},
    {"patio", &kvnDbPatio::desc, "KVN"},        {"stair", &kvnDbStair::desc, "KVN"},
    {"road", &kvnDbRoad::desc, "KVN"},          {"areafill", &kvnDbAreaFill::desc, "KVN"},
    {"linearfill", &kvnDbLinearFill::desc, "KVN"}, {"ContourLine", &kvnDbContourLine::desc, "KVN"},
    {"constraincurve", &kvnDbConstrainCurve::desc, "DFKVN"},
  };
  std::vector<OdDbObjectId> ids;
  double x = 0;
  for (const Case& c : cases)
  {
    kvnKeyValueDictionary record;
    record.insert(QStringLiteral("EntityType"), QString::fromLatin1(c.word));
    // Drawn at height 2, so that a conversion which projects onto the plane shows as a change from
    // 2 to 0.
    ids.push_back(addPlain(rectangle(x, 0, x + 4, 4), record, OdString(c.application), 2.0));
    x += 10;
  }
  kvnKeyValueDictionary unknown;
  unknown.insert(QStringLiteral("EntityType"), QStringLiteral("Gazebo"));
  // Placed above the row of squares, y from 10 to 14, so that it overlaps none of them.
  const OdDbObjectId gazebo = addPlain(rectangle(0, 10, 4, 14), unknown);
  // Takes away the calls made so far; those listed later belong to the conversion.
  takeCalls("runCommandNow");

  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoconvert")}));
  for (size_t i = 0; i < ids.size(); ++i)
  {
    SCOPED_TRACE(cases[i].word);
    // The id is the one the polyline had: the new entity has taken over its identity, so
    // references to it still lead somewhere.
    OdDbEntityPtr converted = ids[i].openObject();
    ASSERT_FALSE(converted.isNull());
    ASSERT_TRUE(converted->isKindOf(cases[i].desc()));
    OdDbSplinePtr spline = OdDbSpline::cast(converted);
    ASSERT_FALSE(spline.isNull());
    OdGePoint3d p;
    spline->getControlPointAt(0, p);
    // Contour lines and constrain curves carry terrain heights, so they are left out of the check
    // for a height of 0.
    const bool keepsZ = cases[i].desc() == kvnDbContourLine::desc() || cases[i].desc() == kvnDbConstrainCurve::desc();
    if (!keepsZ)
    {
      EXPECT_DOUBLE_EQ(p.z, 0.0) << "projected onto the plane";
    }
    // Compared in lower case, as the spelling in the record may differ from the one in the table.
    EXPECT_EQ(readKeyValueXData(converted).value(QStringLiteral("EntityType")).toString().toLower(),
              QString::fromLatin1(cases[i].word).toLower())
      << "the record went with the identity";
  }
  EXPECT_TRUE(gazebo.openObject()->isKindOf(OdDbPolyline::desc())) << "an unknown kind is left";
  // None of the polylines was marked as a border, so this one was made by the command.
  ASSERT_EQ(borders(m_pDb).size(), 1u);
  // The terrain build is started as a command line, so it is looked for among the recorded calls.
  // Its arguments are not compared.
  const QStringList run = takeCalls("runCommandNow");
  EXPECT_TRUE(std::any_of(run.begin(), run.end(), [](const QString& line) {
    return line.startsWith(QStringLiteral("BuildTerrain "));
  })) << run.join(QLatin1Char('|')).toStdString();

  // A second run converts nothing and makes no second border.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoconvert")}));
  EXPECT_EQ(borders(m_pDb).size(), 1u);
}

TEST_F(ExchangeTest, AnEntityThatCannotBeConvertedIsSkippedWithOneLine)
{
  OdDbTextPtr text = OdDbText::createObject();
  text->setDatabaseDefaults(m_pDb);
  text->setTextString(OD_T("wall"));
  const OdDbObjectId textId = append(text);
  {
    OdResBufPtr chain;
    appendKeyValueXData(text, QStringLiteral("EntityType"), QStringLiteral("wall"), chain);
    text->setXData(chain);
  }
  // Ends the hold on the text, which the command has to open itself.
  text.release();
  kvnKeyValueDictionary wall;
  wall.insert(QStringLiteral("EntityType"), QStringLiteral("wall"));
  // Added after the text, so its conversion shows that the run continued past the failure.
  const OdDbObjectId good = addPlain(rectangle(10, 0, 14, 4), wall);
  // A contour line needs two points of its source: one is left alone, unnamed.
  kvnKeyValueDictionary contour;
  contour.insert(QStringLiteral("EntityType"), QStringLiteral("contourline"));
  OdGePoint2dArray single;
  single.push_back(OdGePoint2d(20, 0));
  const OdDbObjectId point = addPlain(single, contour);

  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoconvert")}));
  EXPECT_TRUE(textId.openObject()->isKindOf(OdDbText::desc()));
  EXPECT_TRUE(historyHas(QStringLiteral("Entity %1 was not converted").arg(textId.getHandle().ascii().toQString())));
  // Only the text is counted. The contour line with a single point is passed over without a
  // message and does not raise the number to 2.
  EXPECT_TRUE(historyHas(QStringLiteral("1 entities could not be converted.")));
  EXPECT_TRUE(good.openObject()->isKindOf(kvnDbWall::desc())) << "the conversion went on";
  EXPECT_TRUE(point.openObject()->isKindOf(OdDbPolyline::desc()));
  EXPECT_FALSE(historyHas(QStringLiteral("Entity %1 was not converted").arg(point.getHandle().ascii().toQString())));
}

TEST_F(ExchangeTest, ABorderFromTheExtentsTakesTheLowestPondElevation)
{
  // The higher pond comes first, so a border that simply took the first elevation it met would
  // stand at 5 and not at 3. The ponds lie at x from 50 to 55 and from 30 to 35.
  for (double elevation : {5.0, 3.0})
  {
    kvnKeyValueDictionary pond;
    pond.insert(QStringLiteral("EntityType"), QStringLiteral("pond"));
    pond.insert(QStringLiteral("Elevation"), elevation);
    addPlain(rectangle(10 * elevation, 0, 10 * elevation + 5, 5), pond);
  }
  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoconvert")}));
  std::vector<kvnDbBorderPtr> made = borders(m_pDb);
  ASSERT_EQ(made.size(), 1u);
  OdGePoint3d p;
  made[0]->getControlPointAt(0, p);
  EXPECT_DOUBLE_EQ(p.z, 3.0);
  EXPECT_TRUE(made[0]->GetAutoBuild());
}

TEST_F(ExchangeTest, TheBorderComesFromTheExtentsOrFromTheDrawing)
{
  // An empty drawing: the square of 100 around the origin.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoconvert")}));
  std::vector<kvnDbBorderPtr> made = borders(m_pDb);
  ASSERT_EQ(made.size(), 1u);
  OdGeExtents3d extents;
  ASSERT_EQ(made[0]->getGeomExtents(extents), eOk);
  EXPECT_NEAR(extents.minPoint().x, -50, 1e-6);
  EXPECT_NEAR(extents.maxPoint().y, 50, 1e-6);
  // The borders were opened for reading, and erasing needs write access. With the border gone and
  // the pointers cleared, the next run has to make a new one.
  made[0]->upgradeOpen();
  made[0]->erase();
  made.clear();

  // Entities over 0..100 by 0..20: a tenth of the width around them.
  kvnKeyValueDictionary none;
  // A record without EntityType: the polyline is not converted, but it still counts towards the
  // extents.
  none.insert(QStringLiteral("Name"), QStringLiteral("plain"));
  addPlain(rectangle(0, 0, 100, 20), none);
  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoconvert")}));
  made = borders(m_pDb);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made[0]->getGeomExtents(extents), eOk);
  // The margin is 100 / 10 = 10 and is the same on all four sides. So y runs from -10 to 30; a
  // tenth of the height would have given only -2 to 22.
  EXPECT_NEAR(extents.minPoint().x, -10, 1e-6);
  EXPECT_NEAR(extents.minPoint().y, -10, 1e-6);
  EXPECT_NEAR(extents.maxPoint().x, 110, 1e-6);
  EXPECT_NEAR(extents.maxPoint().y, 30, 1e-6);
  EXPECT_EQ(kvnDbBorder::getMainBorderId(m_pDb), made[0]->objectId());
}

TEST_F(ExchangeTest, AMarkedBorderIsConvertedAndPondsDoNotSetItsElevation)
{
  kvnKeyValueDictionary border;
  border.insert(QStringLiteral("EntityType"), QStringLiteral("Border"));
  border.insert(QStringLiteral("AutoBuild"), true);
  const OdDbObjectId marked = addPlain(rectangle(-20, -20, 40, 40), border);
  kvnKeyValueDictionary pond;
  pond.insert(QStringLiteral("EntityType"), QStringLiteral("pond"));
  pond.insert(QStringLiteral("Elevation"), 3.0);
  addPlain(rectangle(0, 0, 5, 5), pond);

  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoconvert")}));
  // Opened through the polyline's own id: a marked border is converted in place, and the single
  // border counted next shows that none was added from the extents.
  kvnDbBorderPtr converted = kvnDbBorder::cast(marked.openObject());
  ASSERT_FALSE(converted.isNull());
  EXPECT_EQ(borders(m_pDb).size(), 1u);
  EXPECT_TRUE(converted->GetAutoBuild());
  OdGePoint3d p;
  converted->getControlPointAt(0, p);
  // The marked polyline lay at height 0 and stays there, although the pond's record says 3.
  EXPECT_DOUBLE_EQ(p.z, 0.0);
}

TEST_F(ExchangeTest, AnExportedDrawingConvertsBackToTheSameKindsAndParameters)
{
  std::vector<OdDbObjectId> ids;
  ids.push_back(addKind(kinds()[0], 0));   // wall
  ids.push_back(addKind(kinds()[6], 10));  // patio
  {
    // The block closes the wall after the change, before the drawing is exported.
    kvnDbWallPtr wall = ids[0].safeOpenObject(OdDb::kForWrite);
    kvnKeyValueDictionary values;
    values.insert(QStringLiteral("WallHeight"), 1.75);
    wall->setParametersByDictionary(values);
  }
  const QString path = target("round.dwg");
  kvnWriteExchangeDrawing(m_pDb, path);
  OdDbDatabasePtr copy = readBack(path);
  ASSERT_FALSE(copy.isNull());
  // The passes are run by hand on the copy, because the command works on the open drawing. The
  // order matters: marked borders first, then a border from the extents, and the site entities
  // only between prepareBorder and finishBorder. One object carries the state and the counts
  // through all of them.
  kvnPlainConversion run(copy);
  kvnExchangeForEachEntity(copy, [&run](OdDbEntity* e, bool& stop) { run.convertBorderEntity(e, stop); });
  run.makeBorderFromExtents();
  run.prepareBorder();
  kvnExchangeForEachEntity(copy, [&run](OdDbEntity* e, bool& stop) { run.convertSiteEntity(e, stop); });
  run.finishBorder();
  // The wall and the patio. The border made from the extents is not counted.
  EXPECT_EQ(run.converted(), 2);
  EXPECT_EQ(run.skipped(), 0);
  kvnDbWallPtr wall = kvnDbWall::cast(copy->getOdDbObjectId(ids[0].getHandle()).openObject());
  ASSERT_FALSE(wall.isNull());
  EXPECT_DOUBLE_EQ(wall->getParametersDictionary().value(QStringLiteral("WallHeight")).toDouble(), 1.75);
  EXPECT_FALSE(kvnDbPatio::cast(copy->getOdDbObjectId(ids[1].getHandle()).openObject()).isNull());
}

TEST_F(ExchangeTest, PlacedObjectsBecomeReferencesToOneSymbolAndBlockObjectsAndMaterialsGo)
{
  const OdDbObjectId definition = addBlock("Oak");
  std::vector<OdDbObjectId> placed;
  // Two objects with one definition, at x = 0 and x = 5, so that sharing of the exported symbol
  // can be seen.
  for (double x : {0.0, 5.0})
  {
    kvnDbPlaceObjectOnSurfacePtr object = kvnDbPlaceObjectOnSurface::createObject();
    object->setDatabaseDefaults(m_pDb);
    object->resetUnits(m_pDb);
    placed.push_back(append(object));
    object->setInsertPoint(OdGePoint3d(x, 1, 0), OdGeVector3d::kZAxis, true);
    object->setBlockTableRecord(definition);
  }
  {
    // A material of the drawing's own, there to show that the export drops it while Global stays.
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OD_T("Bark"));
    OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    materials->setAt(OD_T("Bark"), material);
  }
  const QString path = target("placed.dwg");
  kvnWriteExchangeDrawing(m_pDb, path);
  OdDbDatabasePtr copy = readBack(path);
  ASSERT_FALSE(copy.isNull());
  std::vector<OdDbObjectId> records;
  for (size_t i = 0; i < placed.size(); ++i)
  {
    OdDbObjectPtr there = copy->getOdDbObjectId(placed[i].getHandle()).openObject();
    ASSERT_FALSE(there.isNull());
    // isA compares the exact class. isKindOf would also accept an object of a derived class.
    ASSERT_EQ(there->isA(), OdDbBlockReference::desc()) << "a plain reference, no placed object";
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(there);
    records.push_back(reference->blockTableRecord());
    EXPECT_EQ(readKeyValueXData(reference).value(QStringLiteral("EntityType")).toString(),
              QStringLiteral("PlaceObjectOnSurface"));
    // The transform must carry the origin to the insertion point: (0, 1, 0) for the first object
    // and (5, 1, 0) for the second.
    EXPECT_TRUE((reference->blockTransform() * OdGePoint3d::kOrigin).isEqualTo(OdGePoint3d(5.0 * double(i), 1, 0)));
    EXPECT_TRUE(placed[i].openObject()->isKindOf(kvnDbPlaceObjectOnSurface::desc()));
  }
  EXPECT_EQ(records[0], records[1]) << "one symbol for both";
  // Two null ids would be equal as well, so the shared symbol is also checked to exist.
  EXPECT_FALSE(records[0].isNull());
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlocksInDb(copy, ' ').isEmpty()) << "the block objects went";
  OdDbDictionaryPtr materials = copy->getMaterialDictionaryId(true).safeOpenObject();
  EXPECT_TRUE(materials->getAt(OD_T("Bark")).isNull());
  EXPECT_FALSE(materials->getAt(OD_T("Global")).isNull());
  EXPECT_FALSE(OdDbDictionaryPtr(m_pDb->getMaterialDictionaryId(true).safeOpenObject())->getAt(OD_T("Bark")).isNull())
    << "the open drawing keeps its materials";
}

TEST_F(ExchangeTest, APoolIsMadeAnewAndItsSourceErased)
{
  kvnKeyValueDictionary pool;
  pool.insert(QStringLiteral("EntityType"), QStringLiteral("SwimPool"));
  pool.insert(QStringLiteral("Elevation"), -0.5);
  const OdDbObjectId source = addPlain(rectangle(0, 0, 10, 5), pool);
  EXPECT_TRUE(m_console->runScript({QStringLiteral("vozizazoconvert")}));
  // Unlike the other kinds, a pool does not take over the identity of its polyline, which is
  // erased.
  EXPECT_TRUE(source.isErased());
  // The new handle is not known beforehand, so the pool is searched by its class.
  const std::vector<OdDbObjectId> pools = kvnModelSpaceIdsOf(m_pDb, kvnDbSwimPool::desc());
  ASSERT_EQ(pools.size(), 1u);
  EXPECT_NE(pools[0].getHandle(), source.getHandle()) << "a new handle";
  kvnDbSwimPoolPtr made = pools[0].safeOpenObject();
  // The elevation has passed from the polyline's record into the pool's parameters, the one place
  // that still holds it, since the record itself is not carried over.
  EXPECT_DOUBLE_EQ(made->getParameters().Elevation, -0.5);
  EXPECT_TRUE(made->xData(OD_T("KVN")).isNull()) << "no record of its own";
}
