// A drawing with every site-object kind, typed at the console once and kept in
// data/ (compressed): opened and saved again it gives the same records, and
// its bill of materials is the kept CSV. Set KVN_WRITE_SITE_FIXTURE=1 to type
// it again and replace the kept files.
#include "kvnBorderTestFixture.h"

#include "kvnDbVersion.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdAbstractViewPE.h"
#include "OdDbViewportTableRecord.h"
#include "kvnDxfCheck.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstring>
#include <map>

namespace {

const char* const kSite[][8] = {
  {"border_create", "0,0", "60,0", "60,40", "0,40", "0,0"},
  {"Road", "Road 1", "5,6", "15,8", "25,6", ""},
  {"RoadJunction", "45,30"},
  {"xzone", "2,25", "10,25", "10,33", "2,33", "2,25"},
  {"Building", "30,20", "36,20", "36,26", "30,26", ""},
  {"wall", "40,10", "50,10", ""},
  {"Fence", "40,15", "48,15", ""},
  {"Swimpool", "5,12", "11,12", "11,16", "5,16", ""},
  {"Patio", "15,15", "19,15", "19,19", "15,19", ""},
  {"Stair", "", "22,12", "24,12", ""},
  {"Curb", "2,36", "8,36", ""},
  {"Hedge", "2,38", "8,38", ""},
  {"lawn", "50,2", "58,2", "58,8", "50,8", ""},
  {"Pond", "50,20", "56,20", "56,26", "50,26", "50,20", ""},
  {"waterfall", "20,37,3", "26,37,7"},
  {"contourline", "30,38", "45,38", ""},
  {"constraincurve", "30,2,1", "45,2,1", ""},
  {"Cone", "55,35"},
};

QString fixture(const char* name) { return QDir(QStringLiteral(KVN_SITE_FIXTURE_DIR)).filePath(QString::fromLatin1(name)); }

// The drawing file's parts that do not move between saves: the header
// variables, the class table, the preview and every object's record (class,
// owner and filed bytes) by handle. Left out: the file length, the handle
// seed and the checksum.
struct DrawingRecords
{
  QByteArray header, classes, preview;
  std::map<quint64, QByteArray> objects;
  std::vector<QString> classNames;
  std::map<quint64, quint64> owners;
  std::map<quint64, quint32> classOf;
  bool read = false;
};

DrawingRecords readRecords(const QByteArray& file)
{
  DrawingRecords r;
  int at = 40;
  auto u32 = [&](quint32& v) {
    if (at + 4 > file.size())
      return false;
    std::memcpy(&v, file.constData() + at, 4);
    at += 4;
    return true;
  };
  auto block = [&](int length, QByteArray& into) {
    if (length < 0 || at + length > file.size())
      return false;
    into = file.mid(at, length);
    at += length;
    return true;
  };
  quint32 length = 0, count = 0;
  if (!file.startsWith("KDWG") || !u32(length) || !block(int(length), r.header) || !u32(count))
    return r;
  const int classesAt = at;
  for (quint32 i = 0; i < count; ++i)
  {
    QByteArray name, other;
    for (int k = 0; k < 3; ++k)
      if (!u32(length) || !block(int(length), k == 0 ? name : other))
        return r;
    r.classNames.push_back(QString::fromUtf8(name));
    ++at;
  }
  r.classes = file.mid(classesAt, at - classesAt);
  if (!u32(length) || !block(int(length), r.preview) || !u32(count))
    return r;
  for (quint32 i = 0; i < count; ++i)
  {
    quint32 kind = 0;
    quint64 handle = 0, owner = 0;
    if (!u32(kind) || at + 20 > file.size())
      return r;
    std::memcpy(&handle, file.constData() + at, 8);
    std::memcpy(&owner, file.constData() + at + 8, 8);
    at += 16;
    if (!u32(length) || !block(int(length), r.objects[handle]))
      return r;
    r.owners[handle] = owner;
    r.classOf[handle] = kind;
  }
  r.read = true;
  return r;
}

class SiteFixtureTest : public BorderTest
{
protected:
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  // The drawing saved to the path and the bill exported beside it.
  void saveAndExport(const QString& drawing, const QString& bom)
  {
    ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), drawing})) << history().toStdString();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("exportBom"), bom})) << history().toStdString();
  }
};

} // namespace

TEST_F(SiteFixtureTest, TypesTheSiteWhenAsked)
{
  if (qEnvironmentVariableIntValue("KVN_WRITE_SITE_FIXTURE") != 1)
    GTEST_SKIP() << "the kept drawing is replaced only with KVN_WRITE_SITE_FIXTURE=1";
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  for (const auto& step : kSite)
  {
    QStringList lines;
    for (const char* line : step)
      if (line)
        lines << QString::fromLatin1(line);
    m_console->runScript(lines);
  }
  stampKvnDbVersion(pDb);
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("typed.dwg"));
  saveAndExport(first, fixture("siteobjects-bom.csv"));
  // What is kept is the typed drawing saved once more after opening, so that
  // it is what opening and saving gives.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), first})) << history().toStdString();
  const QString second = dir.filePath(QStringLiteral("kept.dwg"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), second})) << history().toStdString();
  kvn::testing::writeFile(fixture("siteobjects.dwg.z"), qCompress(kvn::testing::readFile(second), 9));
}

// Opening and saving gives the kept drawing's records unchanged. Each opening
// adds sub-objects of the pool and the lawn that nothing refers to; they are
// the only records allowed beside the kept ones.
TEST_F(SiteFixtureTest, TheKeptSiteSavesTheSameRecordsAndBill)
{
  const QByteArray kept = qUncompress(kvn::testing::readFile(fixture("siteobjects.dwg.z")));
  ASSERT_FALSE(kept.isEmpty());
  QTemporaryDir dir;
  // Opened from a copy, so that nothing writes beside the kept file.
  const QString copy = kvn::testing::writeFile(dir.filePath(QStringLiteral("copy.dwg")), kept);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), copy})) << history().toStdString();
  const QString saved = dir.filePath(QStringLiteral("saved.dwg"));
  const QString bom = dir.filePath(QStringLiteral("bom.csv"));
  saveAndExport(saved, bom);
  EXPECT_EQ(kvn::testing::readFile(bom).toStdString(), kvn::testing::readFile(fixture("siteobjects-bom.csv")).toStdString());

  const DrawingRecords before = readRecords(kept);
  const DrawingRecords after = readRecords(kvn::testing::readFile(saved));
  ASSERT_TRUE(before.read);
  ASSERT_TRUE(after.read);
  // The kept file is of the first format version: a save files the paper
  // limits after the same header variables.
  EXPECT_TRUE(after.header.startsWith(before.header));
  EXPECT_TRUE(after.classes == before.classes);
  EXPECT_TRUE(after.preview == before.preview);
  for (const auto& object : before.objects)
  {
    const QString kind = before.classNames[before.classOf.at(object.first)];
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(kind).arg(object.first, 0, 16).toStdString());
    const auto found = after.objects.find(object.first);
    ASSERT_NE(found, after.objects.end());
    EXPECT_EQ(after.owners.at(object.first), before.owners.at(object.first));
    // Visual styles of the first record version are filed again at the newer
    // one, their types numbered as DXF numbers them.
    if (kind == QLatin1String("OdDbVisualStyle"))
      continue;
    EXPECT_TRUE(found->second == object.second) << "the filed data differs";
  }
  for (const auto& object : after.objects)
    if (!before.objects.count(object.first))
    {
      const quint64 owner = after.owners.at(object.first);
      const QString ownerKind = after.objects.count(owner) ? after.classNames[after.classOf.at(owner)] : QString();
      EXPECT_TRUE(ownerKind == QLatin1String("kvnDbSwimPool") || ownerKind == QLatin1String("kvnDbLawn"))
        << "new record " << std::hex << object.first << " owned by " << ownerKind.toStdString();
    }
}

// "saveas site.dxf" writes DXF under that very name: ezdxf reads it without
// an audit error, every site object under its class and with the proxy
// graphics of what it draws, which ezdxf turns into entities of its own.
TEST_F(SiteFixtureTest, TheSiteSavedAsDxfIsReadByOtherPrograms)
{
  const QByteArray kept = qUncompress(kvn::testing::readFile(fixture("siteobjects.dwg.z")));
  ASSERT_FALSE(kept.isEmpty());
  QTemporaryDir dir;
  const QString copy = kvn::testing::writeFile(dir.filePath(QStringLiteral("copy.dwg")), kept);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), copy})) << history().toStdString();
  const QString dxf = dir.filePath(QStringLiteral("site.dxf"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), dxf})) << history().toStdString();
  ASSERT_TRUE(QFileInfo::exists(dxf)) << history().toStdString();
  EXPECT_FALSE(QFileInfo::exists(dxf + QStringLiteral(".dwg")));
  EXPECT_TRUE(kvn::testing::readFile(dxf).startsWith("  0\nSECTION\n"));

  const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(dxf);
  KVN_DXF_CHECK_REQUIRED(check);
  EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
  const QJsonObject classes = check.json.value("classes").toObject();
  const QJsonArray entities = check.json.value("entities").toArray();
  for (const char* kind : {"kvnDbRoad", "kvnDbBuilding", "kvnDbWall", "kvnDbSwimPool", "kvnDbCurb", "kvnDbHedge"})
  {
    SCOPED_TRACE(kind);
    QString dxfName;
    for (auto it = classes.begin(); it != classes.end(); ++it)
      if (it.value().toObject().value("cpp").toString() == QLatin1String(kind))
        dxfName = it.key();
    ASSERT_FALSE(dxfName.isEmpty());
    int drawn = 0;
    for (const QJsonValue& e : entities)
      if (e.toObject().value("type").toString() == dxfName)
      {
        EXPECT_EQ(e.toObject().value("proxyGraphicsError").toString().toStdString(), "");
        drawn += e.toObject().value("proxyGraphics").toArray().size();
      }
    EXPECT_GT(drawn, 0);
  }
}

namespace {
// The model space's entities by class.
std::map<std::string, int> entityCounts(OdDbDatabase* pDb)
{
  std::map<std::string, int> counts;
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    ++counts[it->entity()->isA()->name().toUtf8()];
  return counts;
}
} // namespace

// Saved as DXF and opened again, the site has the same objects and gives the
// kept bill of materials, ids and all.
TEST_F(SiteFixtureTest, TheSiteSurvivesTheDxfRoundTrip)
{
  const QByteArray kept = qUncompress(kvn::testing::readFile(fixture("siteobjects.dwg.z")));
  ASSERT_FALSE(kept.isEmpty());
  QTemporaryDir dir;
  const QString copy = kvn::testing::writeFile(dir.filePath(QStringLiteral("copy.dwg")), kept);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), copy})) << history().toStdString();
  const std::map<std::string, int> before = entityCounts(OdDbDatabase::cast(m_console->currentDatabase()).get());
  const QString dxf = dir.filePath(QStringLiteral("site.dxf"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), dxf})) << history().toStdString();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), dxf})) << history().toStdString();
  EXPECT_EQ(entityCounts(OdDbDatabase::cast(m_console->currentDatabase()).get()), before);
  const QString bom = dir.filePath(QStringLiteral("bom.csv"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("exportBom"), bom})) << history().toStdString();
  EXPECT_EQ(kvn::testing::readFile(bom).toStdString(), kvn::testing::readFile(fixture("siteobjects-bom.csv")).toStdString());
}

namespace {
// A drawing's unit and place: lengths typed scaled, points moved east and north.
struct SitePlace
{
  const char* name;
  OdDb::UnitsValue units;
  double scale, east, north;
};

// A typed line with its points put into the place (lines without a point as they are).
QString placed(const char* line, const SitePlace& place)
{
  const QString text = QString::fromLatin1(line);
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() < 2)
    return text;
  QStringList out;
  for (int i = 0; i < parts.size(); ++i)
  {
    bool number = false;
    const double v = parts[i].toDouble(&number);
    if (!number)
      return text;
    out << QString::number((v + (i == 0 ? place.east : i == 1 ? place.north : 0.0)) * place.scale, 'g', 12);
  }
  return out.join(QLatin1Char(','));
}
} // namespace

// Each site kind on a terrain, typed at the console in metres, millimetres and
// survey coordinates and saved as DXF from a 3D view: the header's extents are
// the box ezdxf finds around what the entities draw, the heights of walls, hedges, fences,
// stairs and ponds in them (the extents once held only their outlines), and a
// 3D view zoomed to the extents shows them from top to bottom.
TEST_F(SiteFixtureTest, TheDxfHeaderExtentsHoldWhatTheSiteObjectsDraw)
{
  // The kept site's kinds one by one on its terrain, and a fence across the axes (its parts turned).
  std::vector<const char* const*> kinds;
  for (size_t i = 1; i < sizeof kSite / sizeof kSite[0]; ++i)
    kinds.push_back(kSite[i]);
  const char* const across[8] = {"Fence", "12,22", "24,30", ""};
  kinds.push_back(across);
  const SitePlace places[] = {{"metres", OdDb::kUnitsMeters, 1.0, 0.0, 0.0},
                              {"millimetres", OdDb::kUnitsMillimeters, 1000.0, 0.0, 0.0},
                              {"survey", OdDb::kUnitsMeters, 1.0, 500000.0, 5000000.0}};
  QTemporaryDir dir;
  QStringList files;
  QMap<QString, double> sizes;
  QMap<QString, QPair<double, double>> shown;
  for (const SitePlace& place : places)
    for (const char* const* kind : kinds)
    {
      OdDbDatabasePtr pDb = newDrawing();
      pDb->setINSUNITS(place.units);
      QStringList lines;
      for (const char* line : kSite[0])
        if (line)
          lines << placed(line, place);
      for (int i = 0; i < 8 && kind[i]; ++i)
        lines << placed(kind[i], place);
      const QString file = dir.filePath(QStringLiteral("%1-%2-%3.dxf").arg(place.name).arg(files.size()).arg(kind[0]));
      ASSERT_TRUE(m_console->runScript(lines)) << file.toStdString() << "\n" << history().toStdString();
      {
        // Saved as from a 3D view: the proxy graphics are what the objects draw in 3D.
        const kvnOdDbXBlocksManager::DrawnRepresentation in3D(pDb, kvnDbXBlock::kCAD3D);
        ASSERT_TRUE(m_console->runScript({QStringLiteral("saveas"), file})) << history().toStdString();
      }
      {
        // A front view, far wider than high, zoomed to the extents: what it shows of the heights.
        OdDbViewportTableRecordPtr vport = pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
        OdAbstractViewPEPtr view = OdAbstractViewPE::cast(vport);
        ASSERT_FALSE(view.isNull());
        view->setView(vport, OdGePoint3d::kOrigin, -OdGeVector3d::kYAxis, OdGeVector3d::kZAxis, 1e4, 1.0, false);
        ASSERT_TRUE(view->zoomExtents(vport, nullptr, 1.0));
        const double middle = view->target(vport).z, half = view->fieldHeight(vport) / 2;
        shown[file] = qMakePair(middle - half, middle + half);
      }
      ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
      files << file;
      sizes[file] = 75.0 * place.scale;
    }
  const QMap<QString, kvn::testing::DxfCheck> checks = kvn::testing::kvnDxfExtents(files);
  for (const QString& file : files)
  {
    SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
    const kvn::testing::DxfCheck& check = checks.value(file);
    KVN_DXF_CHECK_REQUIRED(check);
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    const QJsonArray header = check.json.value("header").toArray(), drawn = check.json.value("drawn").toArray();
    ASSERT_EQ(header.size(), 2);
    ASSERT_EQ(drawn.size(), 2);
    // Within a hundred-thousandth of the site's size (a curve's samples, not a lost height).
    const double tolerance = 1e-5 * sizes.value(file);
    for (int corner = 0; corner < 2; ++corner)
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(header[corner].toArray()[axis].toDouble(), drawn[corner].toArray()[axis].toDouble(), tolerance)
          << (corner ? "max " : "min ") << "xyz"[axis];
    EXPECT_LE(shown.value(file).first, drawn[0].toArray()[2].toDouble() + tolerance) << "the view's bottom";
    EXPECT_GE(shown.value(file).second, drawn[1].toArray()[2].toDouble() - tolerance) << "the view's top";
  }
}
