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
} // namespace
