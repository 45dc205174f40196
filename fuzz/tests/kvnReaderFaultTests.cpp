// The faults the readers of outside input had, each as a small fixture: a
// drawing that is refused with a message naming the object and its class,
// or that opens and is measured, exploded and drawn (the walks end because
// the code bounds them); XML nested too deep; counts larger than their data.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDb2dPolyline.h"
#include "OdDbCircle.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbEllipse.h"
#include "OdDbHatch.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdDbTaggedFiler.h"
#include "OdqXmlUtils.h"
#include "kvnDbTable.h"
#include "kvnMaterialXml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Builds small drawings in memory, saves them, in some tests alters the saved bytes, and reads
// them back to see whether they are refused or can be used. The fixture's helpers add to one
// shared drawing, so a test adds its entities before it calls saved(), passes the bytes through
// open(), and hands an opened drawing to exercise(). The remaining tests skip the drawing file:
// they feed hand-made records to a filer, deep XML to two parsers, and folders named by process id
// to the clean-up.
class ReaderFaultTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    kvnFuzzPlatform();
    m_pDb = kvnFuzzNewDrawing();
  }

  // A null block means model space. The block record is open for write until the return, so no
  // writer is left open when the next helper opens the same block.
  OdDbObjectId append(OdDbEntity* pEnt, OdDbObjectId block = OdDbObjectId())
  {
    OdDbBlockTableRecordPtr pSpace = (block.isNull() ? m_pDb->getModelSpaceId() : block).safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(pEnt);
  }
  // The id can be used before the block has content, which is what lets a test put a reference to
  // a block inside that same block.
  OdDbObjectId newBlock(const OdString& name)
  {
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(name);
    return pTable->add(pBlock);
  }
  // The line runs from (x, 0) to (x + 1, 1), so expected extents follow from x: with x = 10 it
  // reaches 11.
  OdDbObjectId line(OdDbObjectId block, double x)
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(x, 0, 0));
    p->setEndPoint(OdGePoint3d(x + 1, 1, 0));
    return append(p, block);
  }
  // The container comes first and the block shown comes second. A null container puts the
  // reference in model space.
  OdDbObjectId reference(OdDbObjectId in, OdDbObjectId block, double x)
  {
    OdDbBlockReferencePtr p = OdDbBlockReference::createObject();
    p->setBlockTableRecord(block);
    p->setPosition(OdGePoint3d(x, 0, 0));
    return append(p, in);
  }

  QByteArray saved()
  {
    const QString path = kvnFuzzPath(QStringLiteral("fixture.dwg"));
    m_pDb->writeFile(OdString::fromQString(path));
    return kvnFuzzReadFile(path);
  }
  // Every copy of a double's bytes replaced by another's, the framing made right again.
  static QByteArray withValue(QByteArray bytes, double from, double to)
  {
    // The search is for the eight bytes of the double as they lie in memory, so the value must be
    // stored whole in the file. A value shared by two fields would change both, hence the distinct
    // markers in the tests.
    const QByteArray a(reinterpret_cast<const char*>(&from), 8), b(reinterpret_cast<const char*>(&to), 8);
    EXPECT_TRUE(bytes.contains(a));
    bytes.replace(a, b);
    // Without new framing the reader could refuse the file for its framing, and the changed value
    // would never be reached.
    return kvnFuzzFramedDrawing(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  }
  // Reads the bytes as a drawing: null and the message when refused.
  static OdDbDatabasePtr open(const QByteArray& bytes, std::string* pMessage = nullptr)
  {
    const QString path = kvnFuzzWrite(QStringLiteral("opened.dwg"), bytes);
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    pDb->setAppServices(kvnFuzzPlatform());
    try
    {
      // A refusal arrives as an OdError. An exception of another type is not caught here and fails
      // the test.
      pDb->readFile(OdString::fromQString(path));
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(pDb->numObjects(), 0u) << "a refused drawing left objects behind";
      if (pMessage)
        *pMessage = e.description().toUtf8();
      return OdDbDatabasePtr();
    }
    return pDb;
  }
  // Measures, explodes and draws every entity of model space; the extents of the first.
  static OdResult exercise(OdDbDatabase* pDb, OdGeExtents3d& first)
  {
    // Starting from an error keeps an empty model space from counting as measured.
    OdResult res = eInvalidExtents;
    bool isFirst = true;
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      OdGeExtents3d ext;
      // Later entities are measured just to run the code; their results are dropped, as are the
      // exploded pieces.
      const OdResult r = pEnt->getGeomExtents(ext);
      if (isFirst)
      {
        first = ext;
        res = r;
        isFirst = false;
      }
      OdRxObjectPtrArray pieces;
      pEnt->explode(pieces);
    }
    kvnFuzzDrawLayouts(pDb);
    return res;
  }
  // The handle as text, in the form the tests look for in a refusal message.
  static std::string hex(const OdDbObjectId& id) { return id.getHandle().ascii().toUtf8(); }

  OdDbDatabasePtr m_pDb;
};
} // namespace

TEST_F(ReaderFaultTest, ABlockThatContainsItselfOpensMeasuresAndDraws)
{
  const OdDbObjectId loop = newBlock(OD_T("Loop"));
  line(loop, 0);
  // Two references to itself double the work at each level, so a walk limited by depth alone would
  // still grow as a power of two.
  reference(loop, loop, 5);
  reference(loop, loop, 9);
  reference(OdDbObjectId(), loop, 0);
  OdDbDatabasePtr pDb = open(saved());
  ASSERT_FALSE(pDb.isNull());
  OdGeExtents3d ext;
  // The reference inside is left out: only the line is measured.
  ASSERT_EQ(exercise(pDb, ext), eOk);
  // The line ends at (1, 1). Had the inner reference at 5 been measured, x would reach at least 6.
  EXPECT_DOUBLE_EQ(ext.maxPoint().x, 1.0);
  EXPECT_DOUBLE_EQ(ext.maxPoint().y, 1.0);
}

TEST_F(ReaderFaultTest, TwoBlocksThatReferToEachOtherOpenMeasureAndDraw)
{
  const OdDbObjectId a = newBlock(OD_T("A")), b = newBlock(OD_T("B"));
  line(a, 0);
  line(b, 10);
  // Two references each way make the number of paths double at each step between the blocks, as in
  // the test above but through a second block.
  for (int i = 0; i < 2; ++i)
  {
    reference(a, b, 0);
    reference(b, a, 0);
  }
  reference(OdDbObjectId(), a, 0);
  OdDbDatabasePtr pDb = open(saved());
  ASSERT_FALSE(pDb.isNull());
  OdGeExtents3d ext;
  ASSERT_EQ(exercise(pDb, ext), eOk);
  // A's line covers x from 0 to 1 and B's covers 10 to 11. B is placed at 0 inside A, so together
  // they span 0 to 11, which shows that the first level of nesting is measured.
  EXPECT_DOUBLE_EQ(ext.minPoint().x, 0.0);
  EXPECT_DOUBLE_EQ(ext.maxPoint().x, 11.0);
}

TEST_F(ReaderFaultTest, ADimensionStyleWhoseArrowIsTheModelSpaceDrawsItsOwnArrows)
{
  line(OdDbObjectId(), 0);
  OdDbRotatedDimensionPtr pDim = OdDbRotatedDimension::createObject();
  pDim->setXLine1Point(OdGePoint3d(0, 0, 0));
  pDim->setXLine2Point(OdGePoint3d(8, 0, 0));
  pDim->setDimLinePoint(OdGePoint3d(4, -2, 0));
  append(pDim);
  {
    OdDbDimStyleTableRecordPtr pStyle = m_pDb->getDimStyleStandardId().safeOpenObject(OdDb::kForWrite);
    // Model space holds the dimension itself, so drawing this block as the arrow would draw the
    // dimension again inside its own arrow.
    pStyle->setDimblk(m_pDb->getModelSpaceId());
  }
  OdDbDatabasePtr pDb = open(saved());
  ASSERT_FALSE(pDb.isNull());
  OdGeExtents3d ext;
  // The extents are not compared: the test is that measuring, exploding and drawing come to an
  // end.
  exercise(pDb, ext);
}

// Values the setters never keep but a file may hold: each drawing is refused
// naming the object and its class, or opens with the value made usable.
TEST_F(ReaderFaultTest, AbsurdValuesAreRefusedOrMadeUsable)
{
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  // Multiples of this number mark the other fields: 2 for the ellipse, 3 for the spline, 4 and 5
  // for the hatch. Each is a different run of eight bytes, so a case changes one field and leaves
  // the rest alone.
  const double kMark = 0.318309886183791;  // no other field holds it
  OdDbArcPtr pArc = OdDbArc::createObject();
  pArc->setRadius(2);
  pArc->setStartAngle(kMark);
  pArc->setEndAngle(2.0);
  const OdDbObjectId arc = append(pArc);
  OdDbEllipsePtr pEllipse = OdDbEllipse::createObject();
  pEllipse->set(OdGePoint3d(5, 5, 0), OdGeVector3d::kZAxis, OdGeVector3d(4, 0, 0), 0.5, 0.0, 5.0);
  pEllipse->setStartParam(kMark * 2.0);
  const OdDbObjectId ellipse = append(pEllipse);
  OdDbSplinePtr pSpline = OdDbSpline::createObject();
  {
    OdGePoint3dArray pts;
    // The marked point has the same x and y, so a case replaces both coordinates.
    for (double x : {0.0, 1.0, kMark * 3.0, 3.0})
      pts.append(OdGePoint3d(x, x, 0));
    OdGeDoubleArray knots;
    // A cubic with four control points needs 4 + 3 + 1 = 8 knots; four equal ones at each end make
    // the curve start and end on its outer points.
    for (double k : {0., 0., 0., 0., 1., 1., 1., 1.})
      knots.append(k);
    pSpline->setNurbsData(3, false, false, false, pts, knots, OdGeDoubleArray());
  }
  const OdDbObjectId spline = append(pSpline);
  OdDbHatchPtr pHatch = OdDbHatch::createObject();
  {
    OdHatchPattern pattern;
    pattern.resize(1);
    pattern[0].m_dLineAngle = 0.5;
    // Different markers for x and y let the cases move one coordinate at a time.
    pattern[0].m_basePoint.set(kMark * 4.0, kMark * 5.0);
    pattern[0].m_patternOffset.set(0.0, 0.25);
    pattern[0].m_dashes.append(0.5);
    pattern[0].m_dashes.append(-0.25);
    pHatch->setPattern(OdDbHatch::kCustomDefined, OD_T("FAR"), pattern);
    OdGePoint2dArray pts;
    for (const OdGePoint2d& q : {OdGePoint2d(0, 0), OdGePoint2d(6, 0), OdGePoint2d(6, 4), OdGePoint2d(0, 4)})
      pts.append(q);
    pHatch->appendLoop(OdDbHatch::kExternal, pts, OdGeDoubleArray());
  }
  append(pHatch);
  const QByteArray good = saved();
  // The unaltered drawing has to open, or a refusal below would say nothing about the changed
  // value.
  ASSERT_FALSE(open(good).isNull());

  struct Case
  {
    const char* what;
    double from, to;
    OdDbObjectId refusedObject;  // null: the drawing opens
    const char* className;
  };
  // Finite angles are expected to open however large, while infinity and not-a-number are refused.
  // For spline points the expected limit lies somewhere between 1e99, which opens, and 1e300,
  // which does not.
  const Case cases[] = {
    {"arc start angle 1e18", kMark, 1e18, OdDbObjectId(), ""},
    {"arc start angle -1e300", kMark, -1e300, OdDbObjectId(), ""},
    {"arc start angle infinite", kMark, kInf, arc, "Arc"},
    {"arc start angle not a number", kMark, kNan, arc, "Arc"},
    {"ellipse start 1e18", kMark * 2.0, 1e18, OdDbObjectId(), ""},
    {"ellipse start infinite", kMark * 2.0, -kInf, ellipse, "Ellipse"},
    {"spline control point 1e300", kMark * 3.0, 1e300, spline, "Spline"},
    {"spline control point 1e99", kMark * 3.0, 1e99, OdDbObjectId(), ""},
    {"hatch base point far away", kMark * 4.0, 8e17, OdDbObjectId(), ""},
    {"hatch base point farther", kMark * 5.0, -3e40, OdDbObjectId(), ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::string message;
    // Each case starts again from the good bytes, so changes do not add up.
    OdDbDatabasePtr pDb = open(withValue(good, c.from, c.to), &message);
    if (!c.refusedObject.isNull())
    {
      EXPECT_TRUE(pDb.isNull());
      EXPECT_NE(message.find(hex(c.refusedObject)), std::string::npos) << message;
      EXPECT_NE(message.find(c.className), std::string::npos) << message;
      continue;
    }
    ASSERT_FALSE(pDb.isNull()) << message;
    OdGeExtents3d ext;
    exercise(pDb, ext);
    // Object ids belong to the drawing that was saved; the handle is what the file carries over,
    // so the arc is looked up by it.
    OdDbArcPtr pRead = OdDbArc::cast(pDb->getOdDbObjectId(arc.getHandle()).openObject().get());
    ASSERT_FALSE(pRead.isNull());
    // This also runs for cases that changed another entity, where the angle is still about 0.318.
    // For 1e18 and -1e300 it shows that the angle was brought into one turn; 6.2832 is just above
    // two pi, which leaves room for rounding.
    EXPECT_GE(pRead->startAngle(), 0.0);
    EXPECT_LT(pRead->startAngle(), 6.2832);
  }
}

TEST_F(ReaderFaultTest, AnOwnerHandleThatDoesNotNameTheOwnerRefusesTheDrawing)
{
  const OdDbObjectId lineId = line(OdDbObjectId(), 0);
  const QByteArray good = saved();
  // The record head: class, handle, owner, length.
  const OdUInt64 handle = lineId.getHandle().value(), owner = m_pDb->getModelSpaceId().getHandle().value();
  // Handle and owner stand next to each other, so the search is for sixteen bytes, which is far
  // less likely to match elsewhere than the handle alone.
  QByteArray head(reinterpret_cast<const char*>(&handle), 8);
  head.append(reinterpret_cast<const char*>(&owner), 8);
  const int at = good.indexOf(head);
  ASSERT_GT(at, 0);
  struct Case
  {
    const char* what;
    OdUInt64 owner;
  };
  const Case cases[] = {
    {"no such object", m_pDb->handseed().value() + 100},
    {"another block", m_pDb->getPaperSpaceId().getHandle().value()},
    {"the layer table", m_pDb->getLayerTableId().getHandle().value()},
    {"a line", 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    QByteArray bad = good;
    // Zero in the table stands for the line's own handle, which is not known as a constant: the
    // line then claims to own itself.
    const OdUInt64 other = c.owner ? c.owner : handle;
    // The owner begins eight bytes after the match, behind the handle. The length stays the same,
    // so nothing after it moves.
    bad.replace(at + 8, 8, QByteArray(reinterpret_cast<const char*>(&other), 8));
    std::string message;
    EXPECT_TRUE(open(kvnFuzzFramedDrawing(reinterpret_cast<const uint8_t*>(bad.constData()), size_t(bad.size())),
                     &message)
                  .isNull());
    // The message must name the line whose owner is wrong, not the object that the false handle
    // points to.
    EXPECT_NE(message.find(hex(lineId)), std::string::npos) << message;
    EXPECT_NE(message.find("Line"), std::string::npos) << message;
  }
}

// What the program itself saves is never taken for a damaged owner: objects
// that other objects own, erased with and without their owner.
TEST_F(ReaderFaultTest, OwnedObjectsOfErasedOwnersStillOpen)
{
  OdDb2dPolylinePtr pPoly = OdDb2dPolyline::createObject();
  // The polyline joins the drawing before its vertices do, and each pass opens it again by id to
  // append one.
  const OdDbObjectId polyId = append(pPoly);
  for (int i = 0; i < 3; ++i)
  {
    OdDb2dPolylinePtr pOpen = polyId.safeOpenObject(OdDb::kForWrite);
    OdDb2dVertexPtr pVertex = OdDb2dVertex::createObject();
    pVertex->setPosition(OdGePoint3d(i, i * i, 0));
    pOpen->appendVertex(pVertex);
  }
  const OdDbObjectId refId = reference(OdDbObjectId(), newBlock(OD_T("Tag")), 0);
  {
    OdDbBlockReferencePtr pRef = refId.safeOpenObject(OdDb::kForWrite);
    OdDbAttributePtr pAttr = OdDbAttribute::createObject();
    pAttr->setTag(OD_T("T"));
    pRef->appendAttribute(pAttr);
    // The extension dictionary is a further owned object, and unlike the vertices and the
    // attribute it is no entity.
    pRef->createExtensionDictionary();
  }
  EXPECT_FALSE(open(saved()).isNull());
  // The temporary pointer closes the object at the end of the statement, so the erasure is
  // complete before the second save. Just the two owners are erased by name here.
  OdDbObjectPtr(polyId.safeOpenObject(OdDb::kForWrite))->erase();
  OdDbObjectPtr(refId.safeOpenObject(OdDb::kForWrite))->erase();
  std::string message;
  EXPECT_FALSE(open(saved(), &message).isNull()) << message;
}

// A count read before its items, far larger than the bytes that follow: the
// record is refused when its data ends, without asking for the memory first.
TEST_F(ReaderFaultTest, ACountLargerThanTheBytesThatFollowIsRefused)
{
  auto record = [&](OdDbObject* pObj) {
    OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    // The qualified call writes the base object's fields alone, which leaves the test free to
    // write the table's count and items by hand.
    pObj->OdDbObject::dwgOutFields(pOut);
    return pOut;
  };
  {
    OdDbLayerTablePtr pTable = OdDbLayerTable::createObject();
    OdSmartPtr<OdDbTaggedFiler> pOut = record(pTable);
    // The count claims 2,147,483,632 records, and a single id follows it.
    pOut->wrInt32(0x7FFFFFF0);
    pOut->wrHardOwnershipId(m_pDb->getLayerZeroId());
    const std::vector<OdUInt8> bytes = pOut->takeData();
    OdSmartPtr<OdDbTaggedFiler> pIn = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    pIn->openForRead(bytes.data(), bytes.size());
    OdDbLayerTablePtr pRead = OdDbLayerTable::createObject();
    // The type matters: running out of memory would throw something other than OdError and fail
    // here.
    EXPECT_THROW(pRead->dwgInFields(pIn), OdError);
    // The one id that could be read must not stay behind in the refused table.
    EXPECT_EQ(pRead->newIterator()->done(), true);
  }
  {
    // The tables module's rows.
    kvnDbTablePtr pTable = kvnDbTable::createObject();
    OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    pTable->dwgOutFields(pOut);
    std::vector<OdUInt8> bytes = pOut->takeData();
    // Half of a valid record ends in the middle of its data. The target's body is called directly,
    // and returning 0 means that it got through its own checks.
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(kvnFuzzTable(bytes.data(), bytes.size()), 0);
  }
}

TEST_F(ReaderFaultTest, XmlNestedFarDeeperThanTheLimitIsRefusedAndChangesNothing)
{
  // The deep part is well formed and a valid property follows it, so a reader that skipped the
  // depth and went on would pick up "Vars/snap".
  QByteArray deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Properties>";
  for (int i = 0; i < 6000; ++i)
    deep += "<a>";
  for (int i = 0; i < 6000; ++i)
    deep += "</a>";
  deep += "<Property Path=\"Vars\" Name=\"snap\" Type=\"bool\" Value=\"true\"/></Properties>\n";

  OdqXmlUtils store;
  const QString good = kvnFuzzWrite(QStringLiteral("good.xml"),
                                    "<Properties><Property Path=\"Vars\" Name=\"grid\" Type=\"int\" Value=\"4\"/>"
                                    "</Properties>");
  // An empty string means success. This first load gives the store a state that the refused one
  // could damage.
  ASSERT_TRUE(store.loadFile(good).isEmpty());
  const QString path = kvnFuzzWrite(QStringLiteral("appProps.xml"), deep);
  const QString error = store.loadFile(path);
  EXPECT_TRUE(error.contains(QStringLiteral("nested deeper"))) << error.toStdString();
  // Both the path and the properties must still be those of the good file.
  EXPECT_EQ(store.filePath(), good);
  EXPECT_EQ(store.propertyPaths(), QStringList{QStringLiteral("Vars/grid")});

  kvnMaterialDescription material;
  QString materialError;
  // These elements are never closed, so the text is malformed as well. Checking the message shows
  // that depth stopped the parser before it met the missing end.
  QByteArray deepMaterial = "<Material name=\"Deep\">";
  for (int i = 0; i < 6000; ++i)
    deepMaterial += "<x>";
  EXPECT_FALSE(kvnParseMaterialXml(deepMaterial, material, materialError));
  EXPECT_TRUE(materialError.contains(QStringLiteral("nested deeper"))) << materialError.toStdString();
}

// A run ended by a crash, a time-out or libFuzzer's _Exit runs no exit
// handler: its folder of input files is removed by the next run instead.
TEST(FuzzFolders, TheFolderOfARunThatEndedGoesAndThoseOfRunningOnesStay)
{
  const QString own = kvnFuzzPath(QStringLiteral("x"));
  EXPECT_TRUE(own.contains(QStringLiteral("/kvnFuzz-%1-").arg(QCoreApplication::applicationPid()))) << own.toStdString();
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  // A process that has ended, and was waited for.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it runs none of the exit handlers it inherited from the
  // test process.
  if (child == 0)
    ::_exit(0);
  // Until it is waited for, an ended child keeps its process id and can still look alive to a
  // check by id.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const QString ended = QStringLiteral("kvnFuzz-%1-aaaaaa").arg(child);
  const QString running = QStringLiteral("kvnFuzz-%1-bbbbbb").arg(QCoreApplication::applicationPid());
  // A name with no process id in it gives no way to tell whether its run has ended, so the folder
  // must stay.
  const QString other = QStringLiteral("kvnFuzz-name-cccccc");
  for (const QString& name : {ended, running, other})
  {
    // A file inside a subfolder means that removal has to go through the whole tree, since a
    // folder with content cannot simply be deleted.
    ASSERT_TRUE(QDir(base.path()).mkpath(name + QStringLiteral("/inner")));
    QFile file(base.filePath(name + QStringLiteral("/inner/input.dwg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  kvnFuzzRemoveEndedRunFolders(base.path());
  EXPECT_FALSE(QFileInfo::exists(base.filePath(ended)));
  EXPECT_TRUE(QFileInfo::exists(base.filePath(running)));
  EXPECT_TRUE(QFileInfo::exists(base.filePath(other)));
}
