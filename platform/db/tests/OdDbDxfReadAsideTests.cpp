// DXF entities of many kinds read on several threads give the drawing that
// reading them one by one gives.
#include "OdDbCoreTestUtils.h"

#include "OdDbDxfFile.h"

#include "kvnTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace
{
QByteArray g(int code, const QByteArray& value) { return QByteArray::number(code).rightJustified(3, ' ') + '\n' + value + '\n'; }

// Record i of a run: one of many kinds, most of them plain, some with what
// the reading repairs, makes, skips or keeps (a layer the file leaves out
// of its table, a lineweight of no standard width, extended data of a
// registered application and of one to register, a value that is no number,
// a text style the file has not, reactors, proxy graphics, the paper space
// flag, a handle used twice, a text of the code page, an integer trailing
// letters).
QByteArray record(int i, const QByteArray& model)
{
  static const char* const kinds[] = {"CIRCLE", "ARC", "TEXT",  "LWPOLYLINE", "POINT", "ELLIPSE", "SOLID",
                                      "3DFACE", "RAY", "XLINE", "SPLINE",     "LINE",  "TRACE"};
  // Now and then one read in order alone, which ends a run.
  const QByteArray kind = i % 100 == 50 ? "MTEXT" : kinds[i % std::size(kinds)];
  const QByteArray x = QByteArray::number(i), y = QByteArray::number(i % 97) + ".25";
  const bool paper = i % 53 == 29;
  QByteArray s = g(0, kind) + g(5, QByteArray::number(i % 59 == 31 ? 0xB000 + i - 1 : 0xB000 + i, 16).toUpper());
  if (i % 43 == 21)
    s += g(102, "{ACAD_REACTORS") + g(330, model) + g(102, "}");
  if (!paper)
    s += g(330, model);
  s += g(100, "AcDbEntity") + (paper ? g(67, "1") : QByteArray());
  s += g(8, i % 17 == 5 ? "GHOST" + QByteArray::number(i % 2) : QByteArray("0"));
  if (i % 19 == 3)
    s += g(62, "5");
  if (i % 23 == 7)
    s += g(370, "33");
  if (i % 47 == 23)
    s += g(92, "8") + g(310, "0800000000000000");
  const QByteArray size = i % 37 == 17 ? "a half" : "0.5";
  const QByteArray p = g(10, x) + g(20, y) + g(30, "0");
  if (kind == "CIRCLE")
    s += g(100, "AcDbCircle") + p + g(40, size);
  else if (kind == "ARC")
    s += g(100, "AcDbCircle") + p + g(40, size) + g(100, "AcDbArc") + g(50, "15") + g(51, "195");
  else if (kind == "TEXT" || kind == "MTEXT")
    s += g(100, kind == "TEXT" ? "AcDbText" : "AcDbMText") + p + g(40, size) +
         g(1, i % 61 == 37 ? "B\xe4r " + x : "Bed " + x) + (i % 41 == 19 ? g(7, "NOSTYLE") : QByteArray()) +
         (kind == "TEXT" ? g(100, "AcDbText") : QByteArray());
  else if (kind == "LWPOLYLINE")
    s += g(100, "AcDbPolyline") + g(90, i % 67 == 41 ? "4QSW" : "4") + g(70, "1") + g(10, x) + g(20, y) +
         g(42, "0.5") + g(10, x + ".5") + g(20, y) + g(10, x + ".5") + g(20, "100") + g(10, x) + g(20, "100");
  else if (kind == "POINT")
    s += g(100, "AcDbPoint") + p;
  else if (kind == "ELLIPSE")
    s += g(100, "AcDbEllipse") + p + g(11, "2") + g(21, "0") + g(31, "0") + g(40, size) + g(41, "0") +
         g(42, "6.283185307179586");
  else if (kind == "SOLID" || kind == "TRACE" || kind == "3DFACE")
    s += g(100, kind == "3DFACE" ? "AcDbFace" : "AcDbTrace") + p + g(11, x + ".5") + g(21, y) + g(31, "0") +
         g(12, x) + g(22, "100") + g(32, "0") + g(13, x + ".5") + g(23, "100") + g(33, "0");
  else if (kind == "RAY" || kind == "XLINE")
    s += g(100, kind == "RAY" ? "AcDbRay" : "AcDbXline") + p + g(11, "0.6") + g(21, size) + g(31, "0");
  else if (kind == "SPLINE")
  {
    s += g(100, "AcDbSpline") + g(210, "0") + g(220, "0") + g(230, "1") + g(70, "8") + g(71, "3") + g(72, "8") +
         g(73, "4") + g(74, "0");
    for (const char* k : {"0", "0", "0", "0", "1", "1", "1", "1"})
      s += g(40, k);
    for (int c = 0; c < 4; ++c)
      s += g(10, x + "." + QByteArray::number(c)) + g(20, QByteArray::number(c * c)) + g(30, "0");
  }
  else
    s += g(100, "AcDbLine") + p + g(11, x + ".5") + g(21, y) + g(31, i % 37 == 17 ? "far" : "0");
  if (i % 29 == 11)
    s += g(1001, "ACAD") + g(1000, "note " + x);
  if (i % 31 == 13)
    s += g(1001, "KVNTEST" + QByteArray::number(i % 3)) + g(1070, QByteArray::number(i));
  return s;
}

class DxfReadAsideTest : public DbTest
{
protected:
  QTemporaryDir m_dir;
};

// A long run of entities of many kinds, most read on several threads: the
// same entities in the same order with the same handles and owners, the
// same layers and applications made, the same repairs told; those with
// something to tell or make among them read in their place.
TEST_F(DxfReadAsideTest, EntitiesOfManyKindsReadOnAllThreadsGiveTheDrawingReadOneByOne)
{
  const QString path = m_dir.filePath(QStringLiteral("kinds.dxf"));
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  const QByteArray model = QByteArray(m_pDb->getModelSpaceId().getHandle().ascii().toUtf8().c_str());
  // Long enough for several blocks on each of up to 16 threads.
  QByteArray run;
  const int count = 1400;
  for (int i = 0; i < count; ++i)
    run += record(i, model);
  const QByteArray entities("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf(entities) + entities.size(), run);
  // The drawing read, as a DXF text, the kinds of its model space and what was told.
  auto read = [&](size_t entityRun, std::map<std::string, int>& kinds) {
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path), OdDbDxfFile::ReadParts{size_t(1) << 20, entityRun});
    std::string text;
    OdDbDxfFile::write(pRead, text, OdDb::kDHL_CURRENT);
    OdDbBlockTableRecordPtr pModel = pRead->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
      ++kinds[OdDbDxfFile::recordNameOf(it->entity()).toUtf8()];
    for (const std::string& told : m_runtime->services().warnings)
      text += "\n" + told;
    return text;
  };
  std::map<std::string, int> oneByOneKinds, atOnceKinds;
  const std::string oneByOne = read(size_t(1) << 30, oneByOneKinds), atOnce = read(16, atOnceKinds);
  // The first line that differs (a diff of the whole texts is too large to print).
  size_t at = 0;
  while (at < atOnce.size() && at < oneByOne.size() && atOnce[at] == oneByOne[at])
    ++at;
  const size_t from = oneByOne.rfind('\n', at) == std::string::npos ? 0 : oneByOne.rfind('\n', at);
  EXPECT_TRUE(atOnce == oneByOne) << "at " << at << ":\n" << atOnce.substr(from, 400) << "\nread one by one:\n"
                                  << oneByOne.substr(from, 400);
  EXPECT_EQ(atOnceKinds, oneByOneKinds);
  // Every kind read as itself, those with a fault skipped; what was done told.
  for (const char* kind : {"CIRCLE", "ARC", "TEXT", "LWPOLYLINE", "POINT", "ELLIPSE", "SOLID", "3DFACE", "RAY",
                           "XLINE", "SPLINE", "LINE"})
    EXPECT_GE(atOnceKinds[kind], 90) << kind;
  EXPECT_GE(atOnceKinds["MTEXT"], count / 100 - 1);
  for (const char* told : {"lineweights made standard ones", "records skipped", "references to nothing dropped",
                           "handles used twice renumbered", "integers read from their leading digits"})
    EXPECT_NE(atOnce.find(told), std::string::npos) << told;
  for (const char* made : {"GHOST1", "KVNTEST2"})
    EXPECT_NE(atOnce.find(made), std::string::npos) << made;
}

// Circles, arcs, texts, polylines, points, solids and faces as writers put
// them and with what their direct reading leaves to the general way (a
// group it does not take, a value no number or out of range, one the class
// refuses or the reading repairs, extended data, reactors), each once amid
// plain ones: read directly or all the general way, the same drawing,
// attribute by attribute in its DXF text, and the same told.
TEST_F(DxfReadAsideTest, CommonEntitiesReadDirectlyGiveTheDrawingTheirClassesRead)
{
  const QString path = m_dir.filePath(QStringLiteral("plain.dxf"));
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  const QByteArray model = QByteArray(m_pDb->getModelSpaceId().getHandle().ascii().toUtf8().c_str());
  const QByteArray p = g(10, "3.5") + g(20, "-0") + g(30, "0");
  const QByteArray circle = g(100, "AcDbCircle") + p + g(40, "0.75");
  const QByteArray arc = circle + g(100, "AcDbArc");
  const QByteArray text = g(100, "AcDbText") + p + g(40, "2.5");
  const QByteArray lw = g(100, "AcDbPolyline") + g(90, "3") + g(70, "1");
  const QByteArray vertices = g(10, "1") + g(20, "2") + g(10, "3.25") + g(20, "-4") + g(42, "0.5") + g(10, "-0") +
                              g(20, "1e3");
  const QByteArray point = g(100, "AcDbPoint") + p;
  const QByteArray corners = p + g(11, "4.5") + g(21, "-0") + g(31, "0") + g(12, "3.5") + g(22, "2") + g(32, "1") +
                             g(13, "4.5") + g(23, "2") + g(33, "-1");
  const QByteArray solid = g(100, "AcDbTrace") + corners, face = g(100, "AcDbFace") + corners;
  const QByteArray up = g(210, "0") + g(220, "0") + g(230, "1"), down = g(210, "0") + g(220, "0") + g(230, "-1"),
                   tilted = g(210, "0.6") + g(220, "0") + g(230, "0.8"), none = g(210, "0") + g(220, "0") + g(230, "0");
  // The kind, the items after the layer.
  const std::vector<std::pair<QByteArray, QByteArray>> cases = {
      {"CIRCLE", circle},
      {"CIRCLE", g(100, "AcDbCircle") + g(39, "2") + p + g(40, "0.75") + tilted},
      {"CIRCLE", circle + up},
      {"CIRCLE", circle + down},
      {"CIRCLE", circle + none},
      {"CIRCLE", g(100, "AcDbCircle") + p + g(40, "0")},
      {"CIRCLE", g(100, "AcDbCircle") + p + g(40, "-1")},
      {"CIRCLE", g(100, "AcDbCircle") + p + g(40, "a half")},
      {"CIRCLE", g(100, "AcDbCircle") + g(10, "1e101") + g(20, "0") + g(30, "0") + g(40, "1")},
      {"CIRCLE", g(100, "AcDbCircle") + g(10, "1") + g(20, "2") + g(40, "1")},
      {"CIRCLE", g(100, "AcDbCircle") + g(40, "1") + p},
      {"CIRCLE", circle + g(1001, "ACAD") + g(1000, "note")},
      {"CIRCLE", circle + g(1001, "KVNPLAIN") + g(1070, "3")},
      {"ARC", arc + g(50, "15") + g(51, "195")},
      {"ARC", arc + g(50, "370") + g(51, "-15.5") + up},
      {"ARC", arc + g(51, "90")},
      {"ARC", arc},
      {"ARC", circle + g(50, "15") + g(51, "195")},
      {"ARC", g(100, "AcDbCircle") + p + g(40, "1") + down + g(100, "AcDbArc") + g(50, "1e400") + g(51, "1")},
      {"TEXT", text + g(1, "Bed 1") + g(100, "AcDbText")},
      {"TEXT", text + g(1, "Bed 2")},
      {"TEXT", g(100, "AcDbText") + g(39, "0.5") + p + g(40, "1") + g(1, "B\xe4r ^J and \\U+00e9") + g(50, "30") +
                   g(41, "0.8") + g(51, "15") + g(71, "0") + g(72, "2") + g(11, "4") + g(21, "1") + g(31, "0") +
                   tilted + g(100, "AcDbText") + g(73, "3")},
      {"TEXT", text + g(1, "Bed 4") + g(72, "1") + g(100, "AcDbText") + g(73, "2")},
      {"TEXT", text + g(1, "styled") + g(7, "Standard") + g(100, "AcDbText")},
      {"TEXT", text + g(1, "no style") + g(7, "NOSTYLE") + g(100, "AcDbText")},
      {"TEXT", text + g(1, "mirrored") + g(71, "2") + g(100, "AcDbText")},
      {"TEXT", text + g(1, "aligned far") + g(72, "7") + g(100, "AcDbText")},
      {"TEXT", text + g(1, "vertical far") + g(100, "AcDbText") + g(73, "4")},
      {"TEXT", g(100, "AcDbText") + p + g(40, "0") + g(1, "flat")},
      {"TEXT", text + g(1, "narrow") + g(41, "-1")},
      {"TEXT", text + g(1, "sideways") + none},
      {"TEXT", text + g(1, "a mode and letters") + g(72, "1QSW")},
      {"TEXT", text + g(1, "before its point")},
      {"LWPOLYLINE", lw + vertices},
      {"LWPOLYLINE", lw + g(38, "1.5") + g(39, "2") + vertices + tilted},
      {"LWPOLYLINE", g(100, "AcDbPolyline") + g(90, "3") + g(70, "129") + vertices + down},
      {"LWPOLYLINE", g(100, "AcDbPolyline") + g(90, "3") + g(70, "1.0") + vertices},
      {"LWPOLYLINE", g(100, "AcDbPolyline") + g(90, "3QSW") + g(70, "1") + vertices},
      {"LWPOLYLINE", g(100, "AcDbPolyline") + g(90, "0") + g(70, "0")},
      {"LWPOLYLINE", lw + g(43, "0.25") + vertices},
      {"LWPOLYLINE", lw + g(10, "1") + g(20, "2") + g(40, "0.5") + g(41, "0.5") + g(10, "3") + g(20, "4")},
      {"LWPOLYLINE", lw + g(10, "1") + g(20, "2") + g(91, "7") + g(10, "3") + g(20, "4")},
      {"LWPOLYLINE", lw + g(10, "1") + g(20, "2") + g(30, "5") + g(10, "3") + g(20, "4")},
      {"LWPOLYLINE", lw + g(10, "1") + g(10, "3") + g(20, "4")},
      {"LWPOLYLINE", lw + g(10, "1") + g(20, "no") + g(10, "3") + g(20, "4")},
      {"LWPOLYLINE", lw + vertices + none},
      {"LWPOLYLINE", lw + g(42, "1") + vertices},
      {"POINT", point},
      {"POINT", point + g(39, "2") + tilted + g(50, "30")},
      {"POINT", point + none},
      {"POINT", g(100, "AcDbPoint") + g(10, "1") + g(20, "2")},
      {"POINT", point + g(50, "ten")},
      {"SOLID", solid},
      {"SOLID", g(100, "AcDbTrace") + g(39, "1") + corners + down},
      {"SOLID", solid + g(39, "0.5") + tilted},
      {"SOLID", g(100, "AcDbTrace") + g(10, "1") + g(20, "2") + g(30, "3") + g(12, "4") + g(22, "5") + g(32, "6")},
      {"SOLID", solid + none},
      {"SOLID", g(100, "AcDbTrace") + g(13, "1") + g(23, "1") + g(33, "1") + corners},
      {"3DFACE", face},
      {"3DFACE", face + g(70, "5")},
      {"3DFACE", face + g(70, "0")},
      {"3DFACE", face + g(70, "16")},
      {"3DFACE", face + g(70, "1QSW")},
      {"3DFACE", g(100, "AcDbFace") + g(11, "1e101") + g(21, "0") + g(31, "0")},
  };
  // Each case after plain ones, some with a head of more than the handle, the owner and the layer.
  QByteArray run;
  int handle = 0xC000;
  auto add = [&](const QByteArray& kind, const QByteArray& body, int head) {
    run += g(0, kind) + g(5, QByteArray::number(handle++, 16).toUpper());
    if (head == 1)
      run += g(102, "{ACAD_REACTORS") + g(330, model) + g(102, "}");
    run += g(330, model) + g(100, "AcDbEntity") + (head == 2 ? g(67, "0") : QByteArray()) +
           g(8, head == 3 ? "PLAINGHOST" : "0") + (head == 4 ? g(62, "3") : QByteArray()) + body;
  };
  const std::map<QByteArray, QByteArray> plainOf = {
      {"CIRCLE", circle}, {"ARC", arc + g(50, "1") + g(51, "2")}, {"TEXT", text + g(1, "plain")},
      {"LWPOLYLINE", lw + vertices}, {"POINT", point}, {"SOLID", solid}, {"3DFACE", face}};
  for (const auto& c : cases)
  {
    for (int k = 0; k < 3; ++k)
      add(c.first, plainOf.at(c.first), 0);
    add(c.first, c.second, 0);
  }
  for (int head = 1; head <= 4; ++head)
    for (const auto& plain : plainOf)
      add(plain.first, plain.second, head);
  const QByteArray entities("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf(entities) + entities.size(), run);
  auto read = [&](bool plainEntities) {
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path),
                          OdDbDxfFile::ReadParts{size_t(1) << 20, 16, 65536, true, plainEntities});
    std::string text;
    OdDbDxfFile::write(pRead, text, OdDb::kDHL_CURRENT);
    for (const std::string& told : m_runtime->services().warnings)
      text += "\n" + told;
    return text;
  };
  const std::string direct = read(true), general = read(false);
  size_t at = 0;
  while (at < direct.size() && at < general.size() && direct[at] == general[at])
    ++at;
  const size_t from = general.rfind('\n', at) == std::string::npos ? 0 : general.rfind('\n', at);
  EXPECT_TRUE(direct == general) << "at " << at << ":\n" << direct.substr(from, 400) << "\nthe general way:\n"
                                 << general.substr(from, 400);
  for (const char* told : {"records skipped", "integers read from their leading digits", "references to nothing dropped"})
    EXPECT_NE(direct.find(told), std::string::npos) << told;
  for (const char* kept : {"^J and ", "Bed 4", "KVNPLAIN", "PLAINGHOST"})
    EXPECT_NE(direct.find(kept), std::string::npos) << kept;
}
} // namespace
