// A small site typed at the console in a metre drawing and again, every
// coordinate scaled, in a centimetre and a millimetre drawing: every object
// kind is made, gives the same bill and size in metres, and the terrain has
// about as many triangles. Walls also in every direction and of several
// segments, read back from DXF by ezdxf.
#include "kvnBorderTestFixture.h"

#include "CBillOfMaterials.h"
#include "kvnBomExport.h"
#include "kvnDbLawn.h"
#include "kvnDbVersion.h"
#include "kvnDxfCheck.h"

#include "IkvnAppSettings.h"
#include "kvnFakeProjectManager.h"
#include "OdDbBlockReference.h"
#include "OdDbObjectIterator.h"
#include "OdDbSelectionSet.h"
#include "OdGiRecorder.h"
#include "OdRxClass.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// One line of the script: a command and its answers, points given in metres
// as "x,y" and scaled into the drawing's unit.
struct Step
{
  const char* what;
  std::vector<const char*> lines;
};

const Step kSite[] = {
  {"border", {"border_create", "@0,0", "@120,0", "@120,80", "@0,80", "@0,0"}},
  {"road", {"Road", "Road 2", "@10,10", "@60,20", "@110,10", ""}},
  {"rural road", {"Road", "Rural", "@10,76", "@50,77", ""}},
  {"zone", {"xzone", "@5,50", "@25,50", "@25,70", "@5,70", "@5,50"}},
  {"building", {"Building", "@40,40", "@52,40", "@52,50", "@40,50", ""}},
  {"wall", {"wall", "@70,40", "@90,40", ""}},
  {"fence", {"Fence", "@70,60", "@100,60", ""}},
  {"pool", {"Swimpool", "@10,30", "@20,30", "@20,35", "@10,35", ""}},
  // Enter at the owner prompt: a patio of its own.
  {"patio", {"Patio", "", "@30,30", "@36,30", "@36,36", "@30,36", ""}},
  {"stair", {"Stair", "", "@60,30", "@64,30", ""}},
  {"curb", {"Curb", "@2,2", "@12,2", ""}},
  {"hedge", {"Hedge", "@2,4", "@12,4", ""}},
  {"lawn", {"lawn", "@80,5", "@95,5", "@95,25", "@80,25", ""}},
  {"cone", {"Cone", "@100,70"}},
  {"contour", {"contourline", "@60,74", "@110,74", ""}},
  {"constraint", {"constraincurve", "@30,62", "@45,66", "@58,62", ""}},
  {"sweep", {"Sweep", "@100,40", "@102,40", "@102,42", "@100,42", ""}},
  {"extrude", {"extrude_vertical", "@104,46", "@108,46", "@108,48", ""}},
  {"fountain", {"fountain_create", "@15,60"}},
  {"pond", {"Pond", "@100,24", "@112,24", "@112,34", "@100,34", "@100,24", ""}},
};

// Kinds checked alone (SiteKindUnitsTest), each on the lot with the border only.
const Step kAlone[] = {
  {"radial zone", {"radialterrainzone", "@55,44", "@67,44", "@67,56", "@55,56", "@55,44"}},
  {"offset zone", {"offsetterrainzone", "@75,44", "@87,44", "@87,56", "@75,56", "@75,44"}},
  {"maze", {"mazecreate", "@60,10", "@90,30", "@75,20"}},
  // The wall slanted, right to left, upright both ways and of three segments
  // (the site's own runs left to right).
  {"slanted wall", {"wall", "@70,38", "@90,42", ""}},
  {"reversed wall", {"wall", "@90,42", "@70,38", ""}},
  {"upward wall", {"wall", "@80,30", "@80,50", ""}},
  {"downward wall", {"wall", "@80,50", "@80,30", ""}},
  {"wall of three segments", {"wall", "@60,30", "@80,34", "@90,50", ""}},
  {"wall of four points", {"wall", "@60,30", "@80,34", "@90,50", "@100,45", ""}},
  {"hedge of three segments", {"Hedge", "@60,30", "@80,34", "@90,50", "@100,45", ""}},
  {"curb of three segments", {"Curb", "@60,30", "@80,34", "@90,50", "@100,45", ""}},
  // Its side slopes run down to a terrain of relief.
  {"road on relief",
   {"constraincurve", "@15,17,1", "@55,19,2", "@85,17", "", "Road", "Road 2", "@15,15", "@65,25", "@115,15", ""}},
  // Built about the origin wherever its profile stands.
  {"revolve", {"Revolve", "@10,2", "@14,2", "@14,4", "@10,2"}},
};

// The names of the steps that draw a wall.
std::vector<const char*> wallSteps()
{
  std::vector<const char*> names;
  const auto add = [&](const Step& step) {
    if (step.lines[0] == std::string("wall"))
      names.push_back(step.what);
  };
  for (const Step& step : kSite)
    add(step);
  for (const Step& step : kAlone)
    add(step);
  return names;
}

// The rows of one entity's bill, in metres: class name and row name to value.
typedef std::map<std::string, double> Bill;

class SiteUnitsTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    // The fountain is the engine module's.
    ASSERT_FALSE(loadModule(OD_T("kvnEngineRender")).isNull());
  }

  // The point (x,y or x,y,z) moved by at (in metres) and scaled into the drawing's unit.
  static QString scaled(const char* line, double unit, const OdGeVector2d& at = OdGeVector2d())
  {
    if (line[0] != '@')
      return QString::fromLatin1(line);
    const QStringList xy = QString::fromLatin1(line + 1).split(QLatin1Char(','));
    QString point = QStringLiteral("%1,%2")
                      .arg((xy[0].toDouble() + at.x) * unit, 0, 'g', 15)
                      .arg((xy[1].toDouble() + at.y) * unit, 0, 'g', 15);
    if (xy.size() > 2)
      point += QStringLiteral(",%1").arg(xy[2].toDouble() * unit, 0, 'g', 15);
    return point;
  }

  static double metres(const BomRow& row, double unit)
  {
    switch (row.kind)
    {
    case kBomLength:
      return row.value / unit;
    case kBomArea:
      return row.value / (unit * unit);
    case kBomVolume:
      return row.value / (unit * unit * unit);
    default:
      return row.value;
    }
  }

  // The whole site, or the border and the one step named only.
  Bill runSite(OdDb::UnitsValue units, double unit, const char* only = nullptr, const OdGeVector2d& at = OdGeVector2d())
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(units);
    const auto run = [&](const Step& step) {
      QStringList lines;
      for (const char* line : step.lines)
        lines << scaled(line, unit, at);
      m_console->runScript(lines);
    };
    for (const Step& step : kSite)
      if (!only || step.what == std::string("border") || step.what == std::string(only))
        run(step);
    for (const Step& step : kAlone)
      if (only && step.what == std::string(only))
        run(step);
    return billOf(pDb->getModelSpaceId(), unit);
  }

  // The rows of every entity of the block, in metres.
  static Bill billOf(const OdDbObjectId& blockId, double unit)
  {
    Bill bill;
    OdDbBlockTableRecordPtr space = blockId.safeOpenObject();
    std::map<std::string, int> seen;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      const std::string kind = entity->isA()->name().toQString().toStdString();
      const std::string key = kind + "#" + std::to_string(seen[kind]++);
      bill[kind + " count"] = seen[kind];
      // Every object's size, and what the lawn reports beside a bill.
      OdGeExtents3d extents;
      if (entity->getGeomExtents(extents) != eOk)
        extents = drawnExtents(entity);
      if (extents.isValidExtents())
      {
        bill[key + " size"] = extents.minPoint().distanceTo(extents.maxPoint()) / unit;
        bill[key + " bottom"] = extents.minPoint().z / unit;
        bill[key + " top"] = extents.maxPoint().z / unit;
      }
      // What it draws (what the export writes): its heights, and about as
      // many points and mesh vertices.
      const OdGiRecordedGeometry recorded = odgiRecordDrawable(entity, nullptr);
      const OdGeExtents3d drawn = recorded.extents();
      if (drawn.isValidExtents())
      {
        bill[key + " drawn bottom"] = drawn.minPoint().z / unit;
        bill[key + " drawn top"] = drawn.maxPoint().z / unit;
      }
      double points = double(recorded.store().points.size()), faces = 0.0;
      for (const auto& mesh : recorded.store().meshes)
      {
        points += double(mesh->vertices.size());
        // A shell's face list: each face its corner count, then its corners.
        for (unsigned i = 0; i < mesh->faceList.size(); i += unsigned(std::abs(mesh->faceList[i])) + 1u)
          faces += 1.0;
        faces += double(std::max(0, mesh->rows - 1) * std::max(0, mesh->columns - 1));
      }
      bill[key + " drawn points"] = points;
      bill[key + " drawn faces"] = faces;
      if (const kvnDbBorder* border = kvnDbBorder::cast(entity).get())
      {
        // The terrain in about as many triangles, whatever the unit.
        bill[key + " triangles"] = border->terrainBuilder().triangleCount();
        bill[key + " terrain area"] = border->terrainBuilder().surfaceArea() / (unit * unit);
      }
      if (const kvnDbLawn* lawn = kvnDbLawn::cast(entity).get())
      {
        bill[key + " rolls"] = lawn->getCountRolls();
        bill[key + " lawn area"] = lawn->getLawnArea() / (unit * unit);
      }
      const CBillOfMaterials* rows = kvnBomOf(entity);
      if (!rows)
        continue;
      for (int i = 0; i < rows->rowCount(); ++i)
        bill[key + " " + rows->rowAt(i)->name.toQString().toStdString()] = metres(*rows->rowAt(i), unit);
    }
    return bill;
  }

  // The extents of what the entity draws.
  static OdGeExtents3d drawnExtents(const OdDbEntity* entity) { return odgiRecordDrawable(entity, nullptr).extents(); }

  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  // How near a row of another bill must come to the reference's: the same
  // value in metres; about as many triangles and faces drawn (a twentieth), and about as
  // many points drawn (a tenth and eight: a zone's plane triangulation
  // merges its points by the size of its coordinates).
  static double tolerance(const Bill::value_type& row)
  {
    if (row.first.find("drawn points") != std::string::npos)
      return 0.1 * std::fabs(row.second) + 8.0;
    const bool count = row.first.find("triangles") != std::string::npos || row.first.find("drawn faces") != std::string::npos;
    const double part = count ? 0.05 : 1e-3;
    return part * std::max(1.0, std::fabs(row.second));
  }

  // Every row of the reference in the other bill, about as many triangles and
  // otherwise the same values in metres.
  static void expectTheSameBill(const Bill& other, const Bill& reference)
  {
    for (const auto& row : reference)
    {
      const auto found = other.find(row.first);
      if (found == other.end())
      {
        ADD_FAILURE() << row.first << " missing";
        continue;
      }
      EXPECT_NEAR(found->second, row.second, tolerance(row)) << row.first;
    }
  }

  // What each object of the current drawing builds to be drawn, by class name
  // and number: its size in metres and the points and mesh vertices it draws.
  struct Built
  {
    double size = 0.0;
    size_t vertices = 0;
  };
  std::map<std::string, Built> built(double unit)
  {
    std::map<std::string, Built> result;
    OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    std::map<std::string, int> seen;
    // What zoom e shows: every object's extents together.
    OdGeExtents3d all;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      const std::string kind = entity->isA()->name().toQString().toStdString();
      Built b;
      OdGeExtents3d extents;
      if (entity->getGeomExtents(extents) == eOk)
      {
        b.size = extents.minPoint().distanceTo(extents.maxPoint()) / unit;
        all.addExt(extents);
      }
      const OdGiRecordedGeometry drawn = odgiRecordDrawable(entity, nullptr);
      b.vertices = drawn.store().points.size();
      for (const auto& mesh : drawn.store().meshes)
        b.vertices += mesh->vertices.size();
      result[kind + "#" + std::to_string(seen[kind]++)] = b;
      result["the drawing"].vertices += b.vertices;
    }
    result["the drawing"].size = all.isValidExtents() ? all.minPoint().distanceTo(all.maxPoint()) / unit : 0.0;
    return result;
  }

  // The site saved with qsave and opened again with open, as typed.
  std::map<std::string, Built> reopened(OdDb::UnitsValue units, double unit, const QString& path)
  {
    runSite(units, unit);
    // The program's drawings carry the format stamp.
    stampKvnDbVersion(OdDbDatabase::cast(m_console->currentDatabase()));
    EXPECT_TRUE(m_console->runScript({QStringLiteral("qsave"), path})) << history().toStdString();
    EXPECT_TRUE(m_console->runScript({QStringLiteral("close")}));
    if (!m_console->runScript({QStringLiteral("open"), path}))
    {
      ADD_FAILURE() << history().toStdString();
      return {};
    }
    return built(unit);
  }
};

} // namespace

TEST_F(SiteUnitsTest, TheSameSiteInCentimetresAndMillimetresGivesTheSameBill)
{
  const Bill reference = runSite(OdDb::kUnitsMeters, 1.0);
  for (const char* kind : {"kvnDbBorder", "kvnDbRoad", "kvnDbXZone", "kvnDbBuilding", "kvnDbWall", "kvnDbFence",
                           "kvnDbSwimPool", "kvnDbPatio", "kvnDbStair", "kvnDbCurb", "kvnDbHedge", "kvnDbLawn",
                           "kvnDbCone", "kvnDbContourLine", "kvnDbConstrainCurve", "kvnDbSweep", "kvnDbExtrude",
                           "kvnDbWaterFountain", "kvnDbPond"})
    EXPECT_EQ(reference.count(std::string(kind) + " count"), 1u) << kind << "\n" << history().toStdString();
  for (const auto& row : reference)
    EXPECT_TRUE(std::isfinite(row.second)) << row.first;
  const struct
  {
    OdDb::UnitsValue units;
    double unit;
  } cases[] = {{OdDb::kUnitsMillimeters, 1000.0}, {OdDb::kUnitsCentimeters, 100.0}};
  for (const auto& c : cases)
  {
    m_console->clearHistory();
    const Bill other = runSite(c.units, c.unit);
    EXPECT_EQ(other.size(), reference.size()) << c.unit << "\n" << history().toStdString();
    for (const auto& row : reference)
    {
      const auto found = other.find(row.first);
      if (found == other.end())
      {
        ADD_FAILURE() << row.first << " missing in " << c.unit;
        continue;
      }
      EXPECT_NEAR(found->second, row.second, tolerance(row)) << row.first << " in " << c.unit;
    }
  }
}

// The combined zone typed at the console bills under an ID of its own with
// its area in plan, the same in metres and millimetres.
TEST_F(SiteUnitsTest, TheCombinedZoneBillsItsIdAndArea)
{
  double metreArea = 0.0;
  for (const auto& u : {std::make_pair(OdDb::kUnitsMeters, 1.0), std::make_pair(OdDb::kUnitsMillimeters, 1000.0)})
  {
    SCOPED_TRACE(u.second);
    const Bill bill = runSite(u.first, u.second, "zone");
    const auto area = bill.find("kvnDbXZone#0 Area");
    ASSERT_NE(area, bill.end()) << history().toStdString();
    // The outline runs through the corners of a square of 20 m, bulging beyond its sides.
    EXPECT_GT(area->second, 400.0);
    EXPECT_LT(area->second, 20.0 * 20.0 * 3.15 / 2.0);
    if (metreArea == 0.0)
      metreArea = area->second;
    EXPECT_NEAR(area->second, metreArea, 1e-6 * metreArea);
    OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->entity()->isA()->name() == OdString(OD_T("kvnDbXZone")))
      {
        const CBillOfMaterials* rows = kvnBomOf(it->entity());
        ASSERT_NE(rows, nullptr);
        EXPECT_TRUE(rows->getId().toQString().startsWith(QLatin1String("X."))) << rows->getId().toQString().toStdString();
      }
  }
}

// Saved and opened again, every object of a millimetre drawing builds what the
// same object builds in a metre drawing: its size and what it draws do not
// depend on the unit.
TEST_F(SiteUnitsTest, EveryObjectReopensInMillimetresAsInMetres)
{
  QTemporaryDir dir;
  const auto metres = reopened(OdDb::kUnitsMeters, 1.0, dir.filePath(QStringLiteral("site-m.dwg")));
  m_console->clearHistory();
  const auto millimetres = reopened(OdDb::kUnitsMillimeters, 1000.0, dir.filePath(QStringLiteral("site-mm.dwg")));
  EXPECT_EQ(millimetres.size(), metres.size());
  for (const auto& m : metres)
  {
    SCOPED_TRACE(m.first);
    const auto found = millimetres.find(m.first);
    ASSERT_NE(found, millimetres.end());
    EXPECT_GT(m.second.vertices, 0u) << "draws nothing";
    EXPECT_NEAR(found->second.size, m.second.size, 1e-3 * std::max(1.0, m.second.size));
    EXPECT_LE(found->second.vertices, m.second.vertices + m.second.vertices / 20 + 8);
    EXPECT_GE(found->second.vertices + found->second.vertices / 20 + 8, m.second.vertices);
  }
}

// A building and a pool of a metre drawing, exported as a selection and
// imported as a block into a millimetre drawing, keep their sizes and bills
// in metres; the block's insert does not scale them again.
TEST_F(SiteUnitsTest, ASelectionImportedAsABlockIntoMillimetresKeepsItsSizesAndBills)
{
  QTemporaryDir dir;
  kvnFakeProjectManager projects(QDir(dir.path()).filePath(QStringLiteral("project")));
  const QString service = QString::fromLatin1(IkvnProjectManager::serviceId());
  IkvnServices::instance()->registerService(service, &projects);
  struct Unregister
  {
    const QString& service;
    kvnFakeProjectManager* projects;
    ~Unregister() { IkvnServices::instance()->unregisterService(service, projects); }
  } unregister{service, &projects};

  OdDbDatabasePtr metres = newDrawing();
  metres->setINSUNITS(OdDb::kUnitsMeters);
  // The program's drawings carry the format stamp.
  stampKvnDbVersion(metres);
  for (const Step& step : kSite)
    if (step.what == std::string("building") || step.what == std::string("pool"))
    {
      QStringList lines;
      for (const char* line : step.lines)
        lines << scaled(line, 1.0);
      m_console->runScript(lines);
    }
  const Bill reference = billOf(metres->getModelSpaceId(), 1.0);
  ASSERT_EQ(reference.count("kvnDbBuilding count"), 1u) << history().toStdString();
  ASSERT_EQ(reference.count("kvnDbSwimPool count"), 1u) << history().toStdString();
  OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(metres);
  OdDbBlockTableRecordPtr space = metres->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    selection->append(it->objectId());
  m_console->setWorkingSelectionSet(metres, selection);
  const QString file = dir.filePath(QStringLiteral("subset.dwg"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("exportselection"), QStringLiteral("0,0"), file}))
    << history().toStdString();
  ASSERT_TRUE(QFileInfo(file).isFile()) << history().toStdString();

  OdDbDatabasePtr millimetres = newDrawing();
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  m_console->runScript({QStringLiteral("importtoblock"), file, QStringLiteral("0"), QStringLiteral("0,0")});
  const std::vector<OdDbObjectId> inserts = modelSpaceIdsOf<OdDbBlockReference>(millimetres);
  ASSERT_EQ(inserts.size(), 1u) << history().toStdString();
  OdDbBlockReferencePtr insert = inserts[0].safeOpenObject();
  EXPECT_NEAR(insert->scaleFactors().sx, 1.0, 1e-12) << "the block holds millimetres";
  const Bill imported = billOf(insert->blockTableRecord(), 1000.0);
  EXPECT_EQ(imported.size(), reference.size());
  expectTheSameBill(imported, reference);
}

// A fresh installation (no stored command values) starting in millimetres
// gives the bill in metres of a metre drawing.
TEST_F(SiteUnitsTest, AFreshInstallationInMillimetresGivesTheMetreBill)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  ASSERT_NE(app, nullptr);
  // The reference comes first: a run stores what its commands took, which a
  // later run would read back in place of the defaults.
  app->settings().clear();
  const Bill reference = runSite(OdDb::kUnitsMeters, 1.0);
  app->settings().clear();
  const Bill first = runSite(OdDb::kUnitsMillimeters, 1000.0);
  expectTheSameBill(first, reference);
}

// Each kind alone, drawn with the values a fresh installation starts with, in
// a millimetre and in a metre drawing: the same object, the same bill in metres.
class SiteKindUnitsTest : public SiteUnitsTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(SiteKindUnitsTest, TheDefaultObjectIsTheSameInMillimetresAndMetres)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  ASSERT_NE(app, nullptr);
  app->settings().clear();
  const Bill reference = runSite(OdDb::kUnitsMeters, 1.0, GetParam());
  app->settings().clear();
  const Bill millimetres = runSite(OdDb::kUnitsMillimeters, 1000.0, GetParam());
  EXPECT_GT(reference.size(), 2u) << history().toStdString();
  const std::vector<const char*> walls = wallSteps();
  if (std::find(walls.begin(), walls.end(), std::string(GetParam())) != walls.end())
  {
    const auto volume = reference.find("kvnDbWall#0 Volume");
    ASSERT_NE(volume, reference.end());
    EXPECT_GT(volume->second, 1.0) << "the metre wall builds nothing";
  }
  EXPECT_EQ(millimetres.size(), reference.size()) << history().toStdString();
  expectTheSameBill(millimetres, reference);
}

// Each kind alone on a lot at survey coordinates (500000, 5000000; 10^6
// east; 2600000, 1200000; -500000, -500000), in metres and in millimetres: the object and its bill are those of
// the same lot at the origin.
TEST_P(SiteKindUnitsTest, TheDefaultObjectAtSurveyCoordinatesIsTheObjectAtTheOrigin)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  ASSERT_NE(app, nullptr);
  const struct
  {
    OdDb::UnitsValue units;
    double unit;
  } drawings[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}};
  for (const auto& d : drawings)
  {
    app->settings().clear();
    const Bill reference = runSite(d.units, d.unit, GetParam());
    EXPECT_GT(reference.size(), 2u) << history().toStdString();
    for (const OdGeVector2d& at : {OdGeVector2d(5.e5, 5.e6), OdGeVector2d(1.e6, 0.0), OdGeVector2d(2.6e6, 1.2e6),
                                   OdGeVector2d(-5.e5, -5.e5)})
    {
      SCOPED_TRACE(testing::Message() << "at " << at.x << ", " << at.y << " in " << d.unit);
      app->settings().clear();
      m_console->clearHistory();
      const Bill far = runSite(d.units, d.unit, GetParam(), at);
      EXPECT_EQ(far.size(), reference.size()) << history().toStdString();
      expectTheSameBill(far, reference);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SiteKindUnitsTest,
                         testing::Values("road", "rural road", "zone", "building", "wall", "fence", "pool", "patio", "stair",
                                         "curb", "hedge", "lawn", "cone", "contour", "constraint", "sweep",
                                         "extrude", "fountain", "pond", "radial zone", "offset zone", "maze",
                                         "slanted wall", "reversed wall", "upward wall", "downward wall",
                                         "wall of three segments", "wall of four points", "hedge of three segments",
                                         "curb of three segments", "road on relief", "revolve"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// Every wall saved as DXF in metres, in millimetres and at survey coordinates
// (500000, 5000000) in both: ezdxf reads what the wall draws (its proxy
// graphics), a box of the size of the metre wall's at the origin.
TEST_F(SiteUnitsTest, EveryWallSavedAsDxfDrawsTheMetreWallInEveryUnit)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  ASSERT_NE(app, nullptr);
  const struct
  {
    const char* name;
    OdDb::UnitsValue units;
    double unit;
    OdGeVector2d at;
  } drawings[] = {{"metres", OdDb::kUnitsMeters, 1.0, OdGeVector2d()},
                  {"millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGeVector2d()},
                  {"survey metres", OdDb::kUnitsMeters, 1.0, OdGeVector2d(5.e5, 5.e6)},
                  {"survey millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGeVector2d(5.e5, 5.e6)}};
  QTemporaryDir dir;
  struct Saved
  {
    std::string name;
    QString file;
    double unit;
  };
  std::vector<Saved> saved;
  for (const char* wall : wallSteps())
    for (const auto& d : drawings)
    {
      app->settings().clear();
      m_console->clearHistory();
      runSite(d.units, d.unit, wall, d.at);
      stampKvnDbVersion(OdDbDatabase::cast(m_console->currentDatabase()));
      const QString file = dir.filePath(QStringLiteral("%1.dxf").arg(saved.size()));
      ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), file})) << history().toStdString();
      saved.push_back({std::string(wall) + " in " + d.name, file, d.unit});
    }
  QStringList files;
  for (const Saved& s : saved)
    files << s.file;
  const QMap<QString, kvn::testing::DxfCheck> checks = kvn::testing::kvnDxfCheckAll(files);
  // The diagonal of the wall's drawn box in metres, by the row's name.
  std::map<std::string, double> sizes;
  for (const Saved& s : saved)
  {
    SCOPED_TRACE(s.name);
    const kvn::testing::DxfCheck check = checks.value(s.file);
    KVN_DXF_CHECK_REQUIRED(check);
    EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
    QString wallType;
    const QJsonObject classes = check.json.value("classes").toObject();
    for (auto it = classes.begin(); it != classes.end(); ++it)
      if (it.value().toObject().value("cpp").toString() == QLatin1String("kvnDbWall"))
        wallType = it.key();
    ASSERT_FALSE(wallType.isEmpty());
    int walls = 0;
    for (const QJsonValue& e : check.json.value("entities").toArray())
    {
      const QJsonObject entity = e.toObject();
      if (entity.value("type").toString() != wallType)
        continue;
      ++walls;
      EXPECT_GT(entity.value("proxyGraphics").toArray().size(), 0) << "the wall draws nothing";
      const QJsonArray box = entity.value("proxyExtents").toArray();
      ASSERT_EQ(box.size(), 2);
      double squares = 0.0;
      for (int k = 0; k < 3; ++k)
        squares += std::pow(box[1].toArray()[k].toDouble() - box[0].toArray()[k].toDouble(), 2);
      sizes[s.name] = std::sqrt(squares) / s.unit;
    }
    EXPECT_EQ(walls, 1);
  }
  for (const char* wall : wallSteps())
  {
    const double reference = sizes[std::string(wall) + " in metres"];
    EXPECT_GT(reference, 1.0) << wall;
    for (const auto& d : drawings)
      EXPECT_NEAR(sizes[std::string(wall) + " in " + d.name], reference, 1e-3 * reference) << wall << " in " << d.name;
  }
}
