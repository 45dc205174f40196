// The builder over a fresh drawing: layers, the style mappings, the block
// "LINES", placed arcs and images.
#include "CDB.h"
#include "QlnImporter.h"
#include "kvnQlnTestSupport.h"

#include "kvnDrawingCoreTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbArc.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdDbDxfFiler.h"
#include "OdDbEllipse.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbLinetypeTable.h"
#include "OdDbRasterImage.h"
#include "OdGeMatrix3d.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <sys/stat.h>

namespace
{
const double kPi = 3.141592653589793;

// The fixture's tests feed calls to a builder over m_db and read the result back from the drawing,
// usually through last() right after a call. The first entity also brings a reference to the block
// "LINES" into the model space, ahead of the entity itself, so last() still finds the entity but a
// count of the model space is one higher than the entities added.
class QlnBuilder : public kvnDrawingCoreTest
{
protected:
  // The builder writes into whatever drawing m_db holds when this is called. A test that wants
  // another drawing has to assign m_db first, and modelEntities() and last() then follow it.
  std::unique_ptr<CDB> builder(const QString& lin = QStringLiteral(KVN_TEMPLATES_LIN))
  {
    return std::unique_ptr<CDB>(new CDB(m_db, lin, &m_services));
  }
  // Entities come back in the order of the block's iterator, which the tests rely on as the order
  // of the add calls. On an empty model space the list is empty, so last() may be called only
  // after something was added.
  std::vector<OdDbEntityPtr> modelEntities()
  {
    std::vector<OdDbEntityPtr> out;
    OdDbBlockTableRecordPtr ms = m_db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      out.push_back(it->entity());
    return out;
  }
  // The model space's last entity.
  OdDbEntityPtr last() { return modelEntities().back(); }
  OdString layerName(const OdDbEntityPtr& e) { return e->layer(); }

  // The directory goes away with the fixture. A path made by filePath() names no file until a test
  // writes one, which is how the missing linetype file is made.
  QTemporaryDir m_dir;
};
// Every item of every entity in the drawing's spaces and in "LINES", in
// order, with its handle, numbers to the bit.
std::string drawingText(OdDbDatabase* pDb)
{
  std::string text;
  // %a writes the double in hexadecimal without rounding, so two values that differ in their last
  // bit give different text. The longest such text is well under the 40 characters of the buffer.
  const auto put = [&text](double d) {
    char bits[40];
    std::snprintf(bits, sizeof bits, " %a", d);
    text += bits;
  };
  OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject();
  // getAt() gives a null id when the drawing has no "LINES". The heading is written before that
  // check, so the text has its three sections in the same order either way.
  for (const OdDbObjectId& space : {pDb->getModelSpaceId(), pDb->getPaperSpaceId(), table->getAt(OD_T("LINES"))})
  {
    text += "\nspace";
    if (space.isNull())
      continue;
    OdDbBlockTableRecordPtr record = space.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
    {
      text += "\n";
      // The chain holds the entity's data as group codes and values. Since handles are among them,
      // two drawings give the same text only if their objects were also created in the same order.
      for (OdResBufPtr item = oddbEntGet(it->objectId()); !item.isNull(); item = item->next())
      {
        text += " " + std::to_string(item->restype());
        // Doubles and points go through put() and not through valueText(), so that no rounding in
        // a printed form can hide a difference between the two drawings.
        if (item->dataKind() == OdResBuf::kDoubleValue)
          put(item->getDouble());
        else if (item->dataKind() == OdResBuf::kPointValue)
          put(item->getPoint3d().x), put(item->getPoint3d().y), put(item->getPoint3d().z);
        else
          text += "=" + std::string(item->valueText().toUtf8());
      }
      // The extents are worked out from the geometry and are not part of the item chain, so they
      // are written as well. An entity that reports no extents adds nothing here.
      OdGeExtents3d box;
      if (it->entity()->getGeomExtents(box) == eOk)
        put(box.minPoint().x), put(box.minPoint().y), put(box.minPoint().z), put(box.maxPoint().x),
          put(box.maxPoint().y), put(box.maxPoint().z);
    }
  }
  return text;
}
} // namespace

// One JSON text is read twice, once with QlnParseThreads::One into m_db and once with Two into a
// second drawing, and the two are compared as text. The first serves as the reference, so the test
// needs no list of expected entities.
TEST_F(QlnBuilder, EntitiesMadeAheadOnTheirThreadsGiveTheSameDrawing)
{
  // Every kind and every arc decision, many times over: the placing waits
  // for its makers and runs behind them.
  const auto n = [](double v) { return std::to_string(v); };
  // std::to_string keeps six decimals, so the corner coordinates are rounded here. That does not
  // disturb the comparison, because both runs read the same finished text.
  const auto at = [&n](const char* name, double x, double y, double z) {
    return std::string("\"") + name + "\": {\"x\": " + n(x) + ", \"y\": " + n(y) + ", \"z\": " + n(z) + "}";
  };
  // Four frames, one for each decision: unit axes at a right angle, axes of length 2 and 1 that
  // make an ellipse, parallel axes that make no entity, and axes of length 3 in the YZ plane,
  // which scale and tilt the arc.
  const char* const axes[] = {"\"i\": {\"x\": 1}, \"j\": {\"y\": 1}", "\"i\": {\"x\": 2}, \"j\": {\"y\": 1}",
                              "\"i\": {\"x\": 1}, \"j\": {\"x\": 2}", "\"i\": {\"y\": 3}, \"j\": {\"z\": 3}"};
  // The angle moves with k % 4 and the frame with (k / 4) % 4, so any 16 rounds in a row cover the
  // 16 pairs. For example k = 5 takes 360 degrees with the second frame, a full ellipse.
  const double angles[] = {90, 360, -45, 200};
  std::string json = "{\"Layers\": [{\"id\": 1, \"name\": \"Paths\"}, {\"id\": 2, \"name\": \"Beds\", "
                     "\"visible\": false}], \"Linetypes\": [{\"id\": 1, \"name\": \"DASHED\"}], \"Entities\": [";
  // Each round adds a line, an arc, a loop record and a point. Layer 0 and linetype 0 are declared
  // nowhere in the text, so rounds with k % 3 == 0 or an even k also go through the handling of
  // unknown ids.
  for (int k = 0; k < 1500; ++k)
  {
    // The rounds are laid out in rows of 37. Both divisions are done on integers before the
    // conversion, so k = 40 lands at x = 3, y = 1.
    const double x = k % 37, y = k / 37;
    const std::string style = "\"layer\": " + std::to_string(k % 3) + ", \"lcolor\": " + std::to_string(k % 9) +
                              ", \"ltype\": " + std::to_string(k % 2) + ", \"lwidth\": " + std::to_string(k % 2);
    json += (k ? "," : "") + std::string("{\"line\": {") + style + ", " + at("p1", x, y, 0) + ", " +
            at("p2", x + 1, y + 2, k % 5) + "}},";
    json += "{\"arc\": {" + style + ", \"arc\": {" + at("p", x, y, 1) + ", \"r\": 1.5, \"angle\": " +
            n(angles[k % 4]) + ", " + axes[(k / 4) % 4] + "}}},";
    std::string loop;
    // Loops have 3 to 8 corners. When k is a multiple of 7 the corner number is used as z, so the
    // loop is not flat; otherwise the corners share the height 0.5.
    const int corners = 3 + k % 6;
    for (int c = 0; c < corners; ++c)
      loop += (c ? "," : "") + std::string("{") +
              at("point", x + std::cos(c * 1.1), y + std::sin(c * 1.1), k % 7 == 0 ? c : 0.5) + "}";
    // One round in five ends its loop with an arc item after the points, on unit axes for even k
    // and on axes of unequal length for odd k.
    if (k % 5 == 1)
      loop += ", {\"arc\": {" + at("p", x, y, 0.5) + ", \"r\": 1, \"angle\": 90, " + axes[k % 2] + "}}";
    // The brace opened here is left open so that a second "loop" member can still be added. The
    // three braces written after loops close the data, the spol and the entity record, in that
    // order.
    std::string loops = "{\"loop\": [" + loop + "]";
    if (k % 4 == 3)
      loops += ", \"loop\": []";
    json += "{\"spol\": {" + style + ", \"data\": " + loops + "}}},";
    json += "{\"point\": {" + style + ", " + at("point", x, y, 2) + "}}";
  }
  json += ", {\"raster\": {\"path\": \"/nowhere/a.png\", " + at("origin", 1, 2, 0) + ", " + at("i", 4, 0, 0) + ", " +
          at("j", 0, 3, 0) + "}}]}";

  // The parser takes UTF-16, and the string must outlive both runs because they read it through
  // c_str().
  const std::u16string text = utf16(json);
  OdDbDatabasePtr ahead = odDbCreateDatabase(&m_services, OdDb::kMetric);
  // The builder lives inside the loop body, so it is gone before either drawing is turned into
  // text below.
  for (const auto& way : {std::make_pair(m_db, QlnParseThreads::One), std::make_pair(ahead, QlnParseThreads::Two)})
  {
    CDB builder(way.first, QStringLiteral(KVN_TEMPLATES_LIN), &m_services);
    std::string failure;
    ASSERT_TRUE(parseLegacyDocument(text.c_str(), builder, &failure, way.second)) << failure;
  }
  const std::string one = drawingText(m_db);
  EXPECT_EQ(drawingText(ahead), one);
  // Two drawings that both lack a kind would still compare equal, so the kinds are looked for in
  // the reference text.
  for (const char* kind : {"=LINE", "=ARC", "=CIRCLE", "=ELLIPSE", "=LWPOLYLINE", "=POINT", "=IMAGE"})
    EXPECT_NE(one.find(kind), std::string::npos) << kind;
  // The 376 arcs with parallel axes make nothing, which leaves 1500 lines, 1500 points and 1124
  // arcs, 4124 in all. A count above 5000 is therefore reached only if the loops became entities
  // too.
  EXPECT_GT(modelEntities().size(), 5000u);
}

TEST_F(QlnBuilder, LinetypesFromTheFileAndWithoutIt)
{
  {
    auto b = builder();
    b->addLinetype(3, L"DASHED");
    b->addLinetype(4, L"NOSUCH");
    // The members of LineStyle are the colour, the linetype id and the lineweight id, in that
    // order. Here 3 is the id declared above and not an index into the drawing's table.
    b->addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), 0, LineStyle{0, 3, 1});
    EXPECT_EQ(last()->linetype(), OdString(OD_T("DASHED")));
    b->addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), 0, LineStyle{0, 9, 1});
    EXPECT_EQ(last()->linetype(), OdString(OD_T("Continuous"))) << "an id no linetype declared";
    const OdString before = last()->linetype();
    b->addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), 0, LineStyle{0, 4, 1});
    EXPECT_EQ(last()->linetype(), OdString(OD_T("ByLayer"))) << "a name the drawing lacks leaves the default";
  }
  // The name "NOSUCH" is passed over silently: neither declaring it nor drawing with it adds a
  // warning. The list being empty here also makes the count of one below exact.
  EXPECT_TRUE(m_services.warnings.empty());

  // A missing file is a warning and the import goes on.
  OdDbDatabasePtr other = odDbCreateDatabase(&m_services, OdDb::kMetric);
  m_db = other;
  // The constructor itself looks for the linetype file, so the warning is there before the first
  // add call.
  auto b = builder(m_dir.filePath(QStringLiteral("Templates/acadiso.lin")));
  ASSERT_EQ(m_services.warnings.size(), 1u);
  EXPECT_NE(m_services.warnings[0].find("acadiso.lin"), std::string::npos) << m_services.warnings[0];
  b->addLinetype(3, L"DASHED");
  b->addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), 0, LineStyle{0, 3, 1});
  EXPECT_EQ(modelEntities().size(), 2u) << "the line and the reference to LINES";
}

TEST_F(QlnBuilder, LayersExistingRepeatedAndUnknown)
{
  {
    // The inner scope closes the table and the new records before the builder opens them. Both
    // layers have to exist before the import, since the test is about names that the drawing
    // already holds.
    OdDbLayerTablePtr table = m_db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr walls = OdDbLayerTableRecord::createObject();
    walls->setName(OD_T("Walls"));
    table->add(walls);
    OdDbLayerTableRecordPtr vault = OdDbLayerTableRecord::createObject();
    vault->setName(OD_T("Vault"));
    vault->setIsHidden(true);
    table->add(vault);
  }
  auto b = builder();
  // "Walls" is passed as not visible while the record in the drawing is on. The check at the end
  // of the test shows which of the two wins.
  b->addLayer(1, L"Walls", false, true, false, 3);
  b->addLayer(8, L"Vault", true, false, true, 3);
  b->addLayer(2, L"Trees", false, false, true, 3);
  b->addLayer(3, L"Paths", true, false, true, 3);
  // Id 3 is declared a second time with another name. The later declaration counts, so entities on
  // layer 3 go to "Beds".
  b->addLayer(3, L"Beds", true, false, true, 3);
  // The cast gives 4294967295, the largest id there is. It has to work as an ordinary id and must
  // not be taken as a mark for "no layer".
  b->addLayer(uint32_t(-1), L"Minus", true, false, true, 3);
  // A layer item without a name, or with one no layer can have, makes no layer and fails nothing.
  b->addLayer(5, L"", true, false, true, 3);
  b->addLayer(6, L"a|b", true, false, true, 3);
  // One warning is for the empty name and one for "a|b". They are given by addLayer() itself,
  // before an entity asks for the layer.
  ASSERT_EQ(m_services.warnings.size(), 2u);
  EXPECT_NE(m_services.warnings[1].find("a|b"), std::string::npos);
  // An id without a usable layer puts the entity on "0": 77 was never declared and 5 and 6 had
  // refused names. Ids 1 and 8 are asked for again at the end, so an answer kept from an earlier
  // call must be the same as the first.
  const struct { uint32_t layer; const wchar_t* name; } cases[] = {
    {1, L"Walls"}, {2, L"Trees"}, {3, L"Beds"}, {4294967295u, L"Minus"}, {77, L"0"}, {5, L"0"}, {6, L"0"},
    {8, L"0"}, {1, L"Walls"}, {8, L"0"}};  // an existing hidden layer is taken by no entity
  for (const auto& c : cases)
  {
    b->addPoint(OdGePoint3d(1, 2, 3), 0, c.layer, LineStyle());
    EXPECT_EQ(layerName(last()), OdString(c.name)) << c.layer;
  }
  OdDbLayerTablePtr table = m_db->getLayerTableId().safeOpenObject();
  EXPECT_FALSE(OdDbLayerTableRecord::cast(table->getAt(OD_T("Walls"), OdDb::kForRead))->isOff())
    << "an existing layer is left as it is";
  // "Trees" did not exist, so its record is made from the call: not visible becomes off, and the
  // layer is not locked along with it.
  EXPECT_TRUE(OdDbLayerTableRecord::cast(table->getAt(OD_T("Trees"), OdDb::kForRead))->isOff());
  EXPECT_FALSE(OdDbLayerTableRecord::cast(table->getAt(OD_T("Trees"), OdDb::kForRead))->isLocked());
}

TEST_F(QlnBuilder, ColourAndLineweightMappings)
{
  auto b = builder();
  // Colours 1 and 7 change places, while 0, 3 and 256 stay as they are. 65536 + 5 comes out as 5,
  // which is its low 16 bits. Lineweight id 1 gives kLnWt000, and the other ids tried, 0, 2 and 9,
  // give kLnWt050.
  const struct { uint32_t lcolor, lwidth; int index; OdDb::LineWeight weight; } cases[] = {
    {1, 1, 7, OdDb::kLnWt000},    {7, 0, 1, OdDb::kLnWt050},   {0, 2, 0, OdDb::kLnWt050},
    {256, 1, 256, OdDb::kLnWt000}, {3, 9, 3, OdDb::kLnWt050},  {65536 + 5, 1, 5, OdDb::kLnWt000}};
  for (const auto& c : cases)
  {
    b->addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), 0, LineStyle{c.lcolor, 0, c.lwidth});
    EXPECT_EQ(int(last()->colorIndex()), c.index) << c.lcolor;
    EXPECT_EQ(last()->lineWeight(), c.weight) << c.lwidth;
  }
}

TEST_F(QlnBuilder, TheLinesBlockAcrossImports)
{
  // The block is looked up anew at each call, because it does not exist at the start of the test
  // and an id taken then would stay null.
  auto lines = [this] {
    OdDbBlockTablePtr table = m_db->getBlockTableId().safeOpenObject();
    return table->getAt(OD_T("LINES"));
  };
  // References are counted whatever block they point to, so a surplus one shows up under any name.
  auto references = [this](const OdDbObjectId& space) {
    int n = 0;
    OdDbBlockTableRecordPtr record = space.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      n += it->entity()->isKindOf(OdDbBlockReference::desc()) ? 1 : 0;
    return n;
  };
  {
    // The scope ends the first import. The builder made further down is a new object that can
    // learn of "LINES" only from the drawing.
    auto b = builder();
    b->addLayer(1, L"A", true, false, true, 3);
    b->addLinetype(1, L"DASHED");
    EXPECT_TRUE(lines().isNull()) << "layers and linetypes make no block";
    // Two entities from one builder must still give a single reference in each space, so the
    // second point checks that the block is not placed again per entity.
    b->addPoint(OdGePoint3d(), 0, 1, LineStyle());
    b->addPoint(OdGePoint3d(), 0, 1, LineStyle());
  }
  ASSERT_FALSE(lines().isNull());
  EXPECT_EQ(references(m_db->getModelSpaceId()), 1);
  EXPECT_EQ(references(m_db->getPaperSpaceId()), 1);
  {
    auto b = builder();
    b->addPoint(OdGePoint3d(), 0, 1, LineStyle());
  }
  EXPECT_EQ(references(m_db->getModelSpaceId()), 1) << "a second import reuses LINES";
  EXPECT_EQ(references(m_db->getPaperSpaceId()), 1);
  // The points went into the model space and not into the block, which is there only to be
  // referenced.
  OdDbBlockTableRecordPtr block = lines().safeOpenObject();
  EXPECT_TRUE(block->newIterator()->done()) << "the block stays empty";
}

TEST_F(QlnBuilder, ArcsCirclesAndEllipsesPlacedByTheirAxes)
{
  auto b = builder();
  // Axes of length 2 scale the radius 1.5 to 3.
  b->addArc(OdGePoint3d(1, 1, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 2, 0), 1.5, kPi / 2, 0, LineStyle());
  // The cast gives null for another kind of entity, so an arc that was wrongly made an ellipse
  // stops the test here.
  OdDbArcPtr arc = OdDbArc::cast(last());
  ASSERT_FALSE(arc.isNull());
  EXPECT_NEAR(arc->radius(), 3.0, 1e-9);
  OdGePoint3d start, end;
  arc->getStartPoint(start);
  arc->getEndPoint(end);
  // The start is the centre plus 1.5 times the first axis, (1 + 3, 1, 0). The end is a quarter
  // turn on towards the second axis, (1, 1 + 3, 0).
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(4, 1, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(1, 4, 0), OdGeTol(1e-9)));

  // A negative sweep turns from the first axis away from the second: a quarter, not three.
  b->addArc(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 1, -kPi / 2, 0, LineStyle());
  OdDbArcPtr back = OdDbArc::cast(last());
  ASSERT_FALSE(back.isNull());
  // With radius 1 the length of the arc equals its sweep, so a quarter gives about 1.571 and the
  // arc the other way round about 4.712.
  double length = 0, endParam = 0;
  back->getEndParam(endParam);
  back->getDistAtParam(endParam, length);
  EXPECT_NEAR(length, kPi / 2, 1e-9);
  // The length does not tell which quarter was drawn. The middle point does, and it stays the same
  // whichever end the entity calls its start: at -45 degrees it is (0.7071, -0.7071).
  OdGePoint3d middle;
  double startParam = 0;
  back->getStartParam(startParam);
  back->getPointAtParam((startParam + endParam) / 2, middle);
  EXPECT_TRUE(middle.isEqualTo(OdGePoint3d(std::sqrt(0.5), -std::sqrt(0.5), 0), OdGeTol(1e-9)));

  // A tilted frame: the circle lies in the plane of i and j.
  b->addCircle(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1), 2, 0, LineStyle());
  OdDbCirclePtr circle = OdDbCircle::cast(last());
  ASSERT_FALSE(circle.isNull());
  EXPECT_NEAR(circle->radius(), 2.0, 1e-9);
  // The cross product of (0, 1, 0) and (0, 0, 1) is (1, 0, 0). The absolute value lets the normal
  // point to either side, since the circle is the same.
  EXPECT_NEAR(std::fabs(circle->normal().x), 1.0, 1e-9);
  EXPECT_TRUE(circle->center().isEqualTo(OdGePoint3d(0, 0, 5)));

  b->addEllipse(OdGePoint3d(1, 2, 3), OdGeVector3d(4, 0, 0), OdGeVector3d(0, 1, 0), 0, kPi / 2, 0, LineStyle());
  OdDbEllipsePtr ellipse = OdDbEllipse::cast(last());
  ASSERT_FALSE(ellipse.isNull());
  // The ratio is the shorter axis over the longer one, 1 / 4.
  EXPECT_NEAR(ellipse->radiusRatio(), 0.25, 1e-9);
  // The model space is counted before and after, because last() would simply return the ellipse
  // placed above. The second axis, (8, 0, 0), is parallel to the first and spans no plane with it.
  const size_t count = modelEntities().size();
  b->addEllipse(OdGePoint3d(), OdGeVector3d(4, 0, 0), OdGeVector3d(8, 0, 0), 0, 1, 0, LineStyle());
  EXPECT_EQ(modelEntities().size(), count) << "axes that make no ellipse make no entity";
}

TEST_F(QlnBuilder, RasterDefinitionsAndTheirImages)
{
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::green);
  const QString path = m_dir.filePath(QStringLiteral("site.png"));
  ASSERT_TRUE(picture.save(path));
  const std::wstring file = path.toStdWString();
  auto b = builder();
  // The clip: a triangle in the image plane (drawing units along the unit axes).
  OdGePoint2dArray clip;
  clip.append(OdGePoint2d(0, 0));
  clip.append(OdGePoint2d(20, 0));
  clip.append(OdGePoint2d(0, 5));
  // The axes are the full edges of the picture: 40 units for 40 pixels across and 10 units for 20
  // pixels up. The clip is given in units from the origin, so its two directions scale differently
  // on the way to pixels.
  b->addRaster(OdGePoint3d(100, 0, 0), OdGeVector3d(40, 0, 0), OdGeVector3d(0, 10, 0), file, clip, true, 0);
  b->addRaster(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 8, 0), OdGeVector3d(-4, 0, 0), file, OdGePoint2dArray(), false, 0);
  b->addRaster(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), L"/nowhere/site.png", clip, false, 0);
  // Both axes are zero, so there is nothing to place. The definition is still made, and this call
  // gives the single warning checked below.
  b->addRaster(OdGePoint3d(), OdGeVector3d(), OdGeVector3d(), L"/nowhere/flat.png", clip, false, 0);
  // A pipe is not read for a size (nobody writes it: the read would never end); file names no key may hold.
  const QString pipe = m_dir.filePath(QStringLiteral("pipe.png"));
  // A reader that opened the pipe would block, so a mistake here shows as a test that hangs and
  // not as a failed check.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  b->addRaster(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), pipe.toStdWString(), clip, false, 0);
  b->addRaster(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), L"", clip, false, 0);
  b->addRaster(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), L"/img/a|b?.png", clip, false, 0);

  OdDbDictionaryPtr named = m_db->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbDictionaryPtr images = OdDbDictionary::cast(named->getAt(OD_T("ACAD_IMAGE_DICT"), OdDb::kForRead));
  ASSERT_FALSE(images.isNull());
  QStringList keys;
  for (OdDbDictionaryIteratorPtr it = images->newIterator(); !it->done(); it->next())
    keys << it->name().toQString();
  // Seven calls give seven definitions, although the first two name the same file: a definition is
  // not shared between images.
  ASSERT_EQ(keys.size(), 7) << keys.join(',').toStdString();
  EXPECT_TRUE(keys.contains("site.png"));
  EXPECT_TRUE(keys.contains("flat.png"));
  // "image" is the key for the empty path. In the key below it, the characters | and ? have each
  // become an underscore.
  EXPECT_TRUE(keys.contains("image"));
  EXPECT_TRUE(keys.contains("a_b_.png"));
  // Keys are made from the file name without its folder, so three rasters compete for "site.png".
  // The first gets it, and the other two have five letters or digits appended.
  EXPECT_EQ(keys.filter(QRegularExpression("^site\\.png[0-9A-Za-z]{5}$")).size(), 2) << keys.join(',').toStdString();

  std::vector<OdDbRasterImagePtr> placed;
  for (const OdDbEntityPtr& e : modelEntities())
    if (OdDbRasterImagePtr image = OdDbRasterImage::cast(e))
      placed.push_back(image);
  // The seven calls less the one with zero axes. The images are in the order of the calls, which
  // the indexes below depend on.
  ASSERT_EQ(placed.size(), 6u) << "no image without a placement";
  ASSERT_EQ(m_services.warnings.size(), 1u);
  EXPECT_NE(m_services.warnings[0].find("flat.png"), std::string::npos);

  const OdDbRasterImagePtr& clipped = placed[0];
  OdDbRasterImageDefPtr definition = clipped->imageDefId().safeOpenObject();
  // The definition keeps the full path, even though its key has just the file name.
  EXPECT_EQ(definition->sourceFileName().toQString(), path);
  EXPECT_EQ(definition->size().x, 40.0);
  EXPECT_TRUE(clipped->isClipped() && clipped->isClipInverted());
  ASSERT_EQ(clipped->clipBoundary().size(), 4u) << "closed";
  // Back from pixels to the drawing: the clip's corners where the record put them.
  OdGeMatrix3d toModel;
  clipped->getPixelToModelTransform(toModel);
  // The second corner was given as (20, 0). From the origin (100, 0, 0) along the first axis that
  // is (120, 0, 0), whatever pixel value it has in between.
  const OdGePoint2d& corner = clipped->clipBoundary()[1];
  EXPECT_TRUE((toModel * OdGePoint3d(corner.x, corner.y, 0)).isEqualTo(OdGePoint3d(120, 0, 0), OdGeTol(1e-9)));
  OdGePoint3d origin;
  // This picture is turned by a quarter: its width runs up along Y and its height towards negative
  // X. The orientation has to give back the same full edges that were passed in.
  OdGeVector3d u, v;
  placed[1]->getOrientation(origin, u, v);
  EXPECT_TRUE(u.isEqualTo(OdGeVector3d(0, 8, 0)) && v.isEqualTo(OdGeVector3d(-4, 0, 0)));
  EXPECT_FALSE(placed[1]->isClipped());
  OdDbRasterImageDefPtr missing = placed[2]->imageDefId().safeOpenObject();
  EXPECT_EQ(missing->sourceFileName(), OdString(OD_T("/nowhere/site.png")));
  EXPECT_TRUE(placed[2]->isClipped()) << "a missing file's image keeps its clip";
}
