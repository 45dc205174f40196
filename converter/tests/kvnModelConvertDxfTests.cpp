// kvnModelConvert writing and reading DXF, run as a script runs it: the
// kept site written as DXF for other programs (ezdxf reads it cleanly,
// LibreCAD prints each object where it is), an output that exists replaced,
// the reasons for inputs that are no drawing, and a drawing with a light.
#include "kvnConverterRun.h"
#include "kvnDxfCheck.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>

#include <map>

namespace {

typedef kvnConverterRunResult ProgramRun;

ProgramRun convert(const QStringList& arguments) { return kvnConverterRun(arguments); }

QString home(const QString& name) { return kvnConverterHome(name); }

// The kept drawing with every site-object kind (the lot border 0,0 to 60,40).
QString keptSite(const QString& path)
{
  const QByteArray kept =
    qUncompress(kvn::testing::readFile(QStringLiteral(KVN_SITE_FIXTURE_DIR "/siteobjects.dwg.z")));
  return kept.isEmpty() ? QString() : kvn::testing::writeFile(path, kept);
}

// The DXF text without the block reference to the block whose name begins so.
QByteArray withoutReferenceTo(const QByteArray& dxf, const QByteArray& block)
{
  QByteArray out;
  int from = 0;
  while (true)
  {
    const int at = dxf.indexOf("\n  0\nINSERT\n", from);
    if (at < 0)
      break;
    const int end = dxf.indexOf("\n  0\n", at + 1);
    const QByteArray record = dxf.mid(at, end - at);
    out += dxf.mid(from, at - from);
    if (!record.contains("\n  2\n" + block))
      out += record;
    from = end;
  }
  return out + dxf.mid(from);
}

// The box of the pixels that differ between two pages of one size.
QRect changedPixels(const QImage& a, const QImage& b)
{
  QRect box;
  const QImage x = a.convertToFormat(QImage::Format_Grayscale8), y = b.convertToFormat(QImage::Format_Grayscale8);
  for (int row = 0; row < x.height() && row < y.height(); ++row)
    for (int col = 0; col < x.width() && col < y.width(); ++col)
      if (std::abs(int(x.constScanLine(row)[col]) - int(y.constScanLine(row)[col])) > 60)
        box |= QRect(col, row, 1, 1);
  return box;
}

// The box of the pixels with ink.
QRect inked(const QImage& page)
{
  QRect box;
  const QImage g = page.convertToFormat(QImage::Format_Grayscale8);
  for (int row = 0; row < g.height(); ++row)
    for (int col = 0; col < g.width(); ++col)
      if (g.constScanLine(row)[col] < 128)
        box |= QRect(col, row, 1, 1);
  return box;
}

} // namespace

// The site converted to ".dxf" is DXF for other programs: ezdxf reads it
// without an audit error, every site object a block reference to a block of
// its own on the object's layer; LibreCAD prints it, and taking out the
// reference of the lot border, the building, the pool or the road takes
// away ink only where that object is.
TEST(ModelConvertDxf, TheSiteConvertedToDxfPrintsInOtherPrograms)
{
  const QString site = keptSite(home("site.dwg"));
  ASSERT_FALSE(site.isEmpty());
  const ProgramRun run = convert({site, home("site.dxf")});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

  const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(home("site.dxf"));
  KVN_DXF_CHECK_REQUIRED(check);
  EXPECT_EQ(kvn::testing::kvnDxfFaults(check).join('\n').toStdString(), "");
  const QJsonObject blocks = check.json.value("blocks").toObject();
  std::map<std::string, int> kinds;
  for (const QJsonValue& v : check.json.value("entities").toArray())
  {
    const QJsonObject e = v.toObject();
    ASSERT_EQ(e.value("type").toString().toStdString(), "INSERT");
    const QString block = e.value("name").toString();
    if (!blocks.value(block).toArray().isEmpty())
      ++kinds[block.section('_', 0, 0).toStdString()];
  }
  for (const char* kind : {"kvnDbBorder", "kvnDbBuilding", "kvnDbSwimPool", "kvnDbRoad", "kvnDbWall", "kvnDbHedge"})
    EXPECT_EQ(kinds[kind], 1) << kind;

  const QString prints = home("prints");
  QDir().mkpath(prints);
  const kvn::testing::DxfPrint all = kvn::testing::kvnLibreCadPrint(home("site.dxf"), prints);
  KVN_DXF_CHECK_REQUIRED(all);
  ASSERT_FALSE(all.page.isNull()) << all.error.toStdString();
  // The ink is the drawing's extents (the header's: the lot and what the lawn draws beside it).
  const QJsonArray extents = check.json.value("extents").toArray();
  ASSERT_EQ(extents.size(), 2);
  const double left = extents[0].toArray()[0].toDouble(), low = extents[0].toArray()[1].toDouble();
  const double wide = extents[1].toArray()[0].toDouble() - left, high = extents[1].toArray()[1].toDouble() - low;
  ASSERT_GT(wide, 0.0);
  ASSERT_GT(high, 0.0);
  const QRect ink = inked(all.page);
  ASSERT_GT(ink.height(), 100);
  const double perMetre = ink.height() / high;
  EXPECT_NEAR(ink.width(), wide * perMetre, 0.02 * ink.width()) << "the ink is as wide as the extents";
  auto onPage = [&](double x0, double y0, double x1, double y1) {
    const double margin = 1.5 * perMetre;
    return QRect(
      QPoint(int(ink.left() + (x0 - left) * perMetre - margin), int(ink.bottom() - (y1 - low) * perMetre - margin)),
      QPoint(int(ink.left() + (x1 - left) * perMetre + margin), int(ink.bottom() - (y0 - low) * perMetre + margin)));
  };
  const struct
  {
    const char* block;
    QRect where;
  } objects[] = {
    {"kvnDbBuilding_", onPage(30, 20, 36, 26)},
    {"kvnDbSwimPool_", onPage(5, 12, 11, 16)},
    {"kvnDbRoad_", onPage(5, 2, 25, 12)},
  };
  const QByteArray dxf = kvn::testing::readFile(home("site.dxf"));
  for (const auto& o : objects)
  {
    SCOPED_TRACE(o.block);
    const QString without = kvn::testing::writeFile(home("without.dxf"), withoutReferenceTo(dxf, o.block));
    const kvn::testing::DxfPrint print = kvn::testing::kvnLibreCadPrint(without, prints);
    ASSERT_FALSE(print.page.isNull()) << print.error.toStdString();
    const QRect changed = changedPixels(all.page, print.page);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(o.where.contains(changed)) << "changed " << changed.left() << "," << changed.top() << " "
                                           << changed.width() << "x" << changed.height() << ", expected in "
                                           << o.where.left() << "," << o.where.top() << " " << o.where.width()
                                           << "x" << o.where.height();
  }
  // The lot border's own lines run along the lot's edges.
  const QString without = kvn::testing::writeFile(home("without.dxf"), withoutReferenceTo(dxf, "kvnDbBorder_"));
  const kvn::testing::DxfPrint print = kvn::testing::kvnLibreCadPrint(without, prints);
  ASSERT_FALSE(print.page.isNull()) << print.error.toStdString();
  const QRect changed = changedPixels(all.page, print.page);
  const QRect margins = onPage(0, 0, 60, 40);
  const int inset = int(2 * perMetre);
  EXPECT_TRUE(changed.contains(margins.adjusted(inset, inset, -inset, -inset)))
    << "changed " << changed.left() << "," << changed.top() << " " << changed.width() << "x" << changed.height();
}

// An output file that exists is replaced, as the other formats replace
// theirs; what the converter cannot read is refused with the reader's reason.
TEST(ModelConvertDxf, AnOutputIsReplacedAndAnUnreadableInputNamesItsReason)
{
  const QString site = keptSite(home("site.dwg"));
  ASSERT_FALSE(site.isEmpty());
  for (const char* output : {"taken.dxf", "taken.dwg"})
  {
    SCOPED_TRACE(output);
    kvn::testing::writeFile(home(output), "an older file");
    const ProgramRun run = convert({site, home(output)});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_NE(kvn::testing::readFile(home(output)), QByteArray("an older file"));
    EXPECT_TRUE(QDir(home("")).entryList({QStringLiteral(".taken*")}, QDir::Hidden | QDir::Files).isEmpty());
  }
  // The output's place taken by a folder: refused with its reason, the folder left.
  QDir().mkpath(home("folder.dxf"));
  const ProgramRun taken = convert({site, home("folder.dxf")});
  EXPECT_EQ(taken.exitCode, 8);
  EXPECT_TRUE(taken.err.contains("EXPORT FAILED: \"" + home("folder.dxf") + "\" was not written: Output file already "
                                 "exists!"))
    << taken.err.toStdString();

  // A DXF file whose objects name each other as owners converts.
  const kvn::testing::DxfCheck made = kvn::testing::kvnMakeDxfSamples(home("samples"));
  KVN_DXF_CHECK_REQUIRED(made);
  QByteArray cycle = kvn::testing::readFile(home("samples/layouts-R2000.dxf"));
  ASSERT_FALSE(cycle.isEmpty());
  cycle.insert(cycle.lastIndexOf("  0\nENDSEC\n"),
               QByteArray("  0\nDICTIONARY\n  5\nAAA1\n330\nAAA2\n100\nAcDbDictionary\n  3\nB\n350\nAAA2\n"
                          "  0\nDICTIONARY\n  5\nAAA2\n330\nAAA1\n100\nAcDbDictionary\n  3\nA\n350\nAAA1\n"));
  const ProgramRun round = convert({kvn::testing::writeFile(home("cycle.dxf"), cycle), home("cycle.dwg")});
  EXPECT_EQ(round.exitCode, 0) << round.err.toStdString();

  // A DXF file of another name converts as a DXF file: its entities on their layers.
  const QByteArray plan("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nWALLS\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n"
                        " 31\n0\n  0\nCIRCLE\n  8\nTREES\n 10\n5\n 20\n5\n 30\n0\n 40\n2\n  0\nENDSEC\n  0\nEOF\n");
  for (const char* name : {"plan", "plan.txt"})
  {
    SCOPED_TRACE(name);
    QFile::remove(home("plan.dxf"));
    const ProgramRun run = convert({kvn::testing::writeFile(home(name), plan), home("plan.dxf")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray out = kvn::testing::readFile(home("plan.dxf"));
    EXPECT_TRUE(out.contains("\nCIRCLE\n") && out.contains("\nWALLS\n") && out.contains("\nTREES\n"));
  }

  const struct
  {
    const char* name;
    QByteArray bytes;
    const char* reason;
  } inputs[] = {
    {"noise.dxf", QByteArray("this is no drawing at all\n"), "nor a DXF file"},
    {"damaged.dxf", QByteArray("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\nnot a number\n"), "line 9: "},
  };
  for (const auto& input : inputs)
  {
    SCOPED_TRACE(input.name);
    const ProgramRun run = convert({kvn::testing::writeFile(home(input.name), input.bytes), home("out.dxf")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_TRUE(run.err.contains("IMPORT FAILED: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(input.name) && run.err.contains(input.reason)) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home("out.dxf")));
  }
}

namespace {

// The edges between two faces of a block's polyface meshes (by where their
// ends are) and how many of them a face shows.
struct InnerEdges
{
  int shared = 0, shown = 0;
};
InnerEdges innerEdgesOf(const QJsonArray& entities)
{
  std::map<std::pair<std::vector<double>, std::vector<double>>, std::pair<int, bool>> edges;
  for (const QJsonValue& v : entities)
  {
    const QJsonObject e = v.toObject();
    const QJsonArray points = e.value("points").toArray();
    for (const QJsonValue& faceValue : e.value("faces").toArray())
    {
      std::vector<int> corners;
      for (const QJsonValue& c : faceValue.toArray())
        if (c.toInt() != 0)
          corners.push_back(c.toInt());
      for (size_t i = 0; i < corners.size(); ++i)
      {
        std::vector<double> a, b;
        for (const QJsonValue& c : points[std::abs(corners[i]) - 1].toArray())
          a.push_back(c.toDouble());
        for (const QJsonValue& c : points[std::abs(corners[(i + 1) % corners.size()]) - 1].toArray())
          b.push_back(c.toDouble());
        auto& edge = edges[std::minmax(a, b)];
        ++edge.first;
        edge.second = edge.second || corners[i] > 0;
      }
    }
  }
  InnerEdges inner;
  for (const auto& edge : edges)
    if (edge.second.first >= 2)
    {
      ++inner.shared;
      inner.shown += edge.second.second ? 1 : 0;
    }
  return inner;
}

} // namespace

// The site for other programs shows what it is: the lot's terrain as its
// outline and the rims of what is cut out of it, not the fan of triangles
// inside (the polyface mesh hides those edges, and LibreCAD's print of the
// border alone, which draws the edges that show as lines, is bare inside the lot); the
// pool has its foundation slab below its floor, as the 3D formats give it;
// the header's extents hold all of it, heights included.
TEST(ModelConvertDxf, TheSiteForOtherProgramsShowsItsFeatureEdgesAndIsWhole)
{
  const QString site = keptSite(home("site.dwg"));
  ASSERT_FALSE(site.isEmpty());
  const ProgramRun run = convert({site, home("site.dxf")});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const kvn::testing::DxfCheck check = kvn::testing::kvnDxfCheck(home("site.dxf"));
  KVN_DXF_CHECK_REQUIRED(check);

  const QJsonArray extents = check.json.value("extents").toArray();
  ASSERT_EQ(extents.size(), 2);
  const QJsonArray low = extents[0].toArray(), high = extents[1].toArray();
  // Those of what the file holds: the lot and what the lawn draws beside it.
  EXPECT_LE(low[0].toDouble(), 1e-6);
  EXPECT_LE(low[1].toDouble(), 1e-6);
  EXPECT_GE(high[0].toDouble(), 60.0 - 1e-6);
  EXPECT_GE(high[1].toDouble(), 40.0 - 1e-6);
  EXPECT_GT(high[2].toDouble(), 2.0) << "the building's height";

  const QJsonObject blocks = check.json.value("blocks").toObject();
  QString border, pool;
  for (const QString& name : blocks.keys())
  {
    if (name.startsWith("kvnDbBorder_"))
      border = name;
    if (name.startsWith("kvnDbSwimPool_"))
      pool = name;
  }
  ASSERT_FALSE(border.isEmpty() || pool.isEmpty());
  const InnerEdges lot = innerEdgesOf(blocks.value(border).toArray());
  EXPECT_GT(lot.shared, 300);
  // Only where the raised part of the lot meets the rest.
  EXPECT_LT(lot.shown, 20) << lot.shown << " of " << lot.shared;

  // The slab: faces below the pool's floor, down to the site's lowest point.
  double lowest = 0.0;
  int underFloor = 0;
  for (const QJsonValue& v : blocks.value(pool).toArray())
  {
    const QJsonObject e = v.toObject();
    const QJsonArray points = e.value("points").toArray();
    for (const QJsonValue& faceValue : e.value("faces").toArray())
    {
      double top = -1e300;
      for (const QJsonValue& c : faceValue.toArray())
        if (c.toInt() != 0)
        {
          const double z = points[std::abs(c.toInt()) - 1].toArray()[2].toDouble();
          lowest = std::min(lowest, z);
          top = std::max(top, z);
        }
      underFloor += top < -2.2 ? 1 : 0;
    }
  }
  EXPECT_NEAR(lowest, low[2].toDouble(), 1e-6);
  EXPECT_GE(underFloor, 2) << "the slab's underside";

  // LibreCAD's print of the border alone: inside the lot, away from its
  // edges, little ink but the rims of the objects cut out of it.
  QByteArray only = kvn::testing::readFile(home("site.dxf"));
  for (const QString& name : blocks.keys())
    if (!name.startsWith("kvnDbBorder_") && !name.startsWith('*'))
      only = withoutReferenceTo(only, name.toUtf8());
  const QString prints = home("prints");
  QDir().mkpath(prints);
  const kvn::testing::DxfPrint print =
    kvn::testing::kvnLibreCadPrint(kvn::testing::writeFile(home("border.dxf"), only), prints);
  KVN_DXF_CHECK_REQUIRED(print);
  ASSERT_FALSE(print.page.isNull()) << print.error.toStdString();
  const QRect ink = inked(print.page);
  ASSERT_GT(ink.height(), 100);
  const QRect inside = ink.adjusted(ink.width() / 10, ink.height() / 10, -ink.width() / 10, -ink.height() / 10);
  int dark = 0;
  for (int row = inside.top(); row <= inside.bottom(); ++row)
    for (int col = inside.left(); col <= inside.right(); ++col)
      dark += qGray(print.page.pixel(col, row)) < 128 ? 1 : 0;
  EXPECT_LT(double(dark) / (inside.width() * inside.height()), 0.02) << dark;
}

// A DXF drawing of another program with a spotlight (light type 3 of DXF)
// converts to a drawing and to DXF as the program opens it: ezdxf reads the
// light and the face of the DXF copy as in the original.
TEST(ModelConvertDxf, ADrawingWithALightConverts)
{
  const QString original = QStringLiteral(KVN_DB_FIXTURES "/habits/light-r2004.dxf");
  for (const char* output : {"light.dwg", "light.dxf"})
  {
    SCOPED_TRACE(output);
    const ProgramRun run = convert({original, home(output)});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(home(output)).isFile()) << run.err.toStdString();
  }
  const kvn::testing::DxfCheck compared = kvn::testing::kvnDxfCompare(original, home("light.dxf"));
  KVN_DXF_CHECK_REQUIRED(compared);
  ASSERT_TRUE(compared.ok) << compared.error.toStdString();
  EXPECT_EQ(compared.json.value("kinds").toObject().value("LIGHT").toArray(), (QJsonArray{1, 1}));
  EXPECT_EQ(compared.json.value("equal").toInt(), compared.json.value("compared").toInt());
}
