// Every kind the program makes or reads, shown on the Properties palette as a
// selection shows it (the palette's groups all opened, the grips in the
// drawing's view), then saved: the drawing saved after showing is the one
// saved before, pair by pair of its DXF groups, and the bill is the same.
// Site kinds in metres, millimetres and at survey coordinates; drafting kinds
// typed at the console; drawings of another writer (ezdxf), one per kind.
#include "kvnSitePaletteFixture.h"

#include "kvnDxfCheck.h"
#include "kvnTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <ostream>

namespace {

// A drawing's unit and place: lengths typed scaled, points moved east and north (metres).
struct Place
{
  const char* name;
  OdDb::UnitsValue units;
  double scale;
  OdGePoint2d origin;
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

const Place kPlaces[] = {{"metres", OdDb::kUnitsMeters, 1.0, OdGePoint2d()},
                         {"millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGePoint2d()},
                         {"survey metres", OdDb::kUnitsMeters, 1.0, OdGePoint2d(500000.0, 5000000.0)},
                         {"survey millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGePoint2d(500000.0, 5000000.0)}};

// Drafting kinds as typed at the console, points in metres; "^C" ends a
// command that would go on asking.
const Step kDrafted[] = {
  {"line", {"line", "@0,0", "@10,3", ""}},
  {"polyline with an arc", {"pline", "@0,10", "@10,10", "Arc", "@15,15", "Line", "@20,10", ""}},
  {"spline", {"spline", "@0,20", "@3,24", "@7,21", "@10,25", "@14,20", ""}},
  {"text", {"text", "@0,30", "@10,30", "Hello", "", ""}},
  {"multiline text", {"mtext", "@0,40", "@20,35", "Two lines"}},
  {"linear dimension", {"dimension_linear", "@0,0", "@10,0", "@5,-3", "", ""}},
  {"circle", {"circle", "@30,5", "@33,5"}},
  {"hatch of the circle", {"circle", "@60,5", "@63,5", "hatch", "@63,5", "", ""}},
  {"help line", {"hl2p", "@40,0", "@50,10"}},
  {"help circle", {"hlc2p", "@70,0", "@74,0"}},
  {"help point", {"hlpoint", "@80,0"}},
  {"spline of the draft tools", {"xspline", "@0,50", "@5,55", "@10,50", ""}},
  {"2D shape", {"shape2d", "Rect", "@0,60", "@10,60", "@10,65", "^C"}},
  {"light", {"addlight", "@30,60", "@34,60", "^C"}},
};

// The group pairs of a DXF file one by one, with where each stands (section,
// entity, handle, header variable); the header's time variables passed over.
class Groups
{
public:
  explicit Groups(const QString& path) : m_data(kvn::testing::readFile(path)) {}

  bool next()
  {
    for (;;)
    {
      if (!line(code) || !line(value))
        return false;
      if (code == "0")
      {
        entity = value;
        handle.clear();
      }
      else if (code == "2" && entity == "SECTION")
        section = value;
      else if ((code == "5" || code == "105") && handle.isEmpty())
        handle = value;
      else if (code == "9")
        variable = value;
      if (!(section == "HEADER" && variable.startsWith("$TD")))
        return true;
    }
  }
  QString where() const
  {
    return QString::fromUtf8(section + ' ' + entity + " h=" + handle + (section == "HEADER" ? ' ' + variable : ""));
  }

  QByteArray code, value, section, entity, handle, variable;

private:
  bool line(QByteArray& out)
  {
    if (m_at >= m_data.size())
      return false;
    int end = m_data.indexOf('\n', m_at);
    if (end < 0)
      end = m_data.size();
    out = m_data.mid(m_at, end - m_at).trimmed();
    m_at = end + 1;
    return true;
  }
  QByteArray m_data;
  int m_at = 0;
};

// The first pairs that differ, where they stand in the first file; empty when both are the same.
QString changes(const QString& before, const QString& after)
{
  Groups a(before), b(after);
  QStringList out;
  bool moreA = a.next(), moreB = b.next();
  for (; moreA && moreB && out.size() < 8; moreA = a.next(), moreB = b.next())
    if (a.code != b.code || a.value != b.value)
      out << QStringLiteral("%1 code %2: %3 -> %4")
               .arg(a.where(), QString::fromUtf8(a.code), QString::fromUtf8(a.value), QString::fromUtf8(b.value));
  if (out.isEmpty() && moreA != moreB)
    out << QStringLiteral("one file ends before the other");
  return out.join(QLatin1Char('\n'));
}

} // namespace

class ShownAndSavedTest : public kvnSitePaletteTest
{
protected:
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  // The current drawing saved as DXF and its bill, under the name.
  QString saved(const QString& name)
  {
    const QString path = m_dir.filePath(name + QStringLiteral(".dxf"));
    EXPECT_TRUE(m_console->runScript({QStringLiteral("saveas"), path})) << history().toStdString();
    EXPECT_TRUE(m_console->runScript({QStringLiteral("exportBom"), path + QStringLiteral(".csv")}));
    return path;
  }

  // Each object selected in turn as a click selects it, shown in the
  // palette with every group opened and its grips in the view, then let go.
  void showEach(OdDbDatabase* pDb, const std::vector<OdDbObjectId>& ids)
  {
    for (const OdDbObjectId& id : ids)
    {
      OdqPropPaletteView* palette = shown(pDb, id);
      ASSERT_NE(palette, nullptr);
      palette->expandAll();
      QApplication::processEvents();
      EXPECT_GT(palette->model()->rowCount(palette->rootIndex()), 0) << "the palette shows rows";
      m_console->clearSelection(pDb);
      QApplication::processEvents();
    }
  }

  // Saved before and after showing the objects: the same file and bill. The file saved after.
  QString expectShowingChangesNothing(OdDbDatabase* pDb, const std::vector<OdDbObjectId>& ids, const QString& name)
  {
    EXPECT_FALSE(ids.empty());
    // In sight, as a user looks at what he selects.
    EXPECT_TRUE(m_console->runScript({QStringLiteral("zoom"), QStringLiteral("Extents")})) << history().toStdString();
    const QString before = saved(name + QStringLiteral("-A"));
    showEach(pDb, ids);
    const QString after = saved(name + QStringLiteral("-B"));
    EXPECT_EQ(changes(before, after).toStdString(), "");
    EXPECT_EQ(kvn::testing::readFile(after + QStringLiteral(".csv")).toStdString(),
              kvn::testing::readFile(before + QStringLiteral(".csv")).toStdString());
    return after;
  }

  // The model space's entities from the handle on.
  static std::vector<OdDbObjectId> madeSince(OdDbDatabase* pDb, const OdDbHandle& seed)
  {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->objectId().getHandle() >= seed)
        ids.push_back(it->objectId());
    return ids;
  }

  static QString fileName(const std::string& what)
  {
    return QString::fromStdString(what).replace(QLatin1Char(' '), QLatin1Char('-'));
  }

  QTemporaryDir m_dir;
};

// A site of every kind in a unit and place, each object shown in turn.
class ShownAndSavedSiteTest : public ShownAndSavedTest, public ::testing::WithParamInterface<Place>
{
};

TEST_P(ShownAndSavedSiteTest, EverySiteKindShownIsSavedAsBefore)
{
  const Place& place = GetParam();
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(place.units);
  QStringList border{QStringLiteral("border_create")};
  for (const char* p : {"@0,0", "@120,0", "@120,80", "@0,80", "@0,0"})
    border << scaled(p, place.scale, place.origin);
  ASSERT_TRUE(m_console->runScript(border)) << history().toStdString();
  const OdDbHandle seed = pDb->handseed();
  for (const Step& kind : kKinds)
  {
    QStringList lines;
    for (const char* line : kind.lines)
      lines << scaled(line, place.scale, place.origin);
    EXPECT_TRUE(m_console->runScript(lines)) << kind.what;
  }
  m_console->runQueueNow();
  const std::vector<OdDbObjectId> made = madeSince(pDb, seed);
  EXPECT_GE(made.size(), sizeof kKinds / sizeof kKinds[0]);
  expectShowingChangesNothing(pDb, made, fileName(std::string("site in ") + place.name));
}

INSTANTIATE_TEST_SUITE_P(Places, ShownAndSavedSiteTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) {
                           return QString::fromLatin1(info.param.name).replace(QLatin1Char(' '), QString()).toStdString();
                         });

TEST_F(ShownAndSavedTest, EveryDraftingKindTypedAndShownIsSavedAsBefore)
{
  for (const Place& place : {kPlaces[0], kPlaces[1]})
    for (const Step& kind : kDrafted)
    {
      const std::string what = std::string(kind.what) + " in " + place.name;
      SCOPED_TRACE(what);
      OdDbDatabasePtr pDb = newDrawing();
      pDb->setINSUNITS(place.units);
      ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
      const OdDbHandle seed = pDb->handseed();
      QStringList lines;
      for (const char* line : kind.lines)
        lines << scaled(line, place.scale, place.origin);
      m_console->runScript(lines);
      EXPECT_TRUE(m_console->isIdle());
      const std::vector<OdDbObjectId> made = madeSince(pDb, seed);
      ASSERT_FALSE(made.empty()) << history().toStdString();
      expectShowingChangesNothing(pDb, made, fileName(what));
    }
}

// Drawings another writer made, one per kind (ezdxf, in metres): opened,
// every entity shown, saved.
TEST_F(ShownAndSavedTest, EveryKindOfAnotherWritersDrawingShownIsSavedAsBefore)
{
  const QString folder = m_dir.filePath(QStringLiteral("kinds"));
  const kvn::testing::DxfCheck made = kvn::testing::kvnMakeDxfKindSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  const QJsonArray files = made.json.value(QStringLiteral("made")).toArray();
  ASSERT_GT(files.size(), 30);
  QStringList saved;
  for (const QJsonValue& file : files)
  {
    const QString name = file.toObject().value(QStringLiteral("file")).toString();
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("open"), QDir(folder).filePath(name)})) << history().toStdString();
    OdDbDatabasePtr pDb = OdDbDatabase::cast(m_console->currentDatabase());
    ASSERT_FALSE(pDb.isNull());
    ASSERT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
    saved << expectShowingChangesNothing(pDb, madeSince(pDb, OdDbHandle()), QFileInfo(name).baseName());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
  // What was saved after showing reads in the other writer's reader.
  const QMap<QString, kvn::testing::DxfCheck> read = kvn::testing::kvnDxfCheckAll(saved);
  for (const QString& file : saved)
    EXPECT_EQ(kvn::testing::kvnDxfFaults(read.value(file)).join('\n').toStdString(), "") << file.toStdString();
}
