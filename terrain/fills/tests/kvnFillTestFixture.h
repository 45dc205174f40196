#ifndef KVN_FILL_TEST_FIXTURE_H
#define KVN_FILL_TEST_FIXTURE_H

// The terrain module with the console, a drawing in metres, library blocks
// made in the drawing by name, and fills made as the commands make them.
#include "../../builders/tests/kvnFiledBack.h"
#include "kvnBorderTestFixture.h"
#include "kvnDbAreaFill.h"
#include "kvnDbLinearFill.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"
#include "kvnModelSpaceOf.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"

#include <cmath>
#include <functional>
#include <vector>

class FillTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    m_projects.m_root = m_projectDir.path();
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    m_pDb = newDrawing();
    ASSERT_FALSE(m_pDb.isNull());
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    m_pDb.release();
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    BorderTest::TearDown();
  }

  // A library block of the name in the drawing; its definition's id.
  OdDbObjectId addBlock(const char* name)
  {
    OdDbObjectId blockId, definitionId;
    kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(m_pDb, blockId, definitionId);
    block->setName(OdString(name));
    kvnOdDbXBlocksManager::nameChanged();
    return definitionId;
  }

  static FillItem item(const char* name, int orientation = kOrientFront, double angle = 0.0)
  {
    FillItem it;
    it.name = OdString(name);
    it.orientation = orientation;
    it.angle = angle;
    return it;
  }

  // A fill of the class on a sharp spline through the points, with the drawing's defaults and units.
  template <class Fill>
  OdSmartPtr<Fill> newFill(const OdGePoint3dArray& points)
  {
    OdSmartPtr<Fill> fill = Fill::createObject();
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(fill.get()));
    fill->setDatabaseDefaults(m_pDb);
    fill->resetUnitTransform(m_pDb);
    return fill;
  }

  // A closed outline through the points (last equal to the first).
  kvnDbAreaFillPtr newAreaFill(const OdGePoint3dArray& outline) { return newFill<kvnDbAreaFill>(outline); }

  // An area fill in model space, laid out once with the parameters and items.
  OdDbObjectId addAreaFill(const OdGePoint3dArray& outline, const AreaFillParameters& params,
                           const FillItemList& items)
  {
    kvnDbAreaFillPtr fill = newAreaFill(outline);
    fill->setParameters(params, false);
    fill->setItems(items, false);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(fill);
    fill->rebuild();
    return id;
  }

  kvnDbLinearFillPtr newLinearFill(const OdGePoint3dArray& guide) { return newFill<kvnDbLinearFill>(guide); }

  // A linear fill in model space, laid out once.
  OdDbObjectId addLinearFill(const OdGePoint3dArray& guide, const LinearFillPathList& paths)
  {
    kvnDbLinearFillPtr fill = newLinearFill(guide);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(fill);
    fill->setPaths(paths, true);
    return id;
  }

  static LinearFillPath path(int position, double distance, const FillItemList& items)
  {
    LinearFillPath p;
    p.position = position;
    p.distance = distance;
    p.items = items;
    return p;
  }

  static FillItem spaced(const char* name, double distance, int mode = kDistanceCenters)
  {
    FillItem it = item(name);
    it.distance = distance;
    it.distanceMode = mode;
    return it;
  }

  static OdGePoint3dArray line(double length, double z = 0.0)
  {
    OdGePoint3dArray points;
    points.push_back(OdGePoint3d(0, 0, z));
    points.push_back(OdGePoint3d(length, 0, z));
    return points;
  }

  static OdGePoint3d at(const FillPlacement& p) { return p.transform * OdGePoint3d::kOrigin; }
  static double turnOf(const FillPlacement& p)
  {
    OdGeVector3d x = OdGeVector3d::kXAxis;
    x.transformBy(p.transform);
    return std::atan2(x.y, x.x);
  }

  static AreaFillParameters gridParams(double rows, double elements)
  {
    AreaFillParameters p;
    p.RowDistance = rows;
    p.ElementsDistance = elements;
    p.CoveredPartPercent = 100.0;
    return p;
  }

  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type = OdDb::kFileFiler)
  {
    return OdDbTaggedFiler::create(type, m_pDb);
  }

  // The fill written whole to a filer of the type, read into a new fill of its class, which must take it.
  template <class Fill>
  void writeAndReadBack(const Fill* fill, OdSmartPtr<Fill>& back, OdDb::FilerType type = OdDb::kFileFiler)
  {
    ASSERT_EQ(kvnFiledBack(fill, filer(type).get(), back), eOk);
  }

  // A fill's file record whose spline part names a newer version, followed
  // by the fill's own part as a whole record writes it.
  std::vector<OdUInt8> recordWithRefusedSplinePart(kvnDbXSpline* fill)
  {
    OdSmartPtr<OdDbTaggedFiler> whole = filer();
    fill->dwgOutFields(whole);
    OdSmartPtr<OdDbTaggedFiler> spline = filer();
    fill->kvnDbXSpline::dwgOutFields(spline);
    const OdUInt64 own = spline->length();
    spline = filer();
    fill->OdDbSpline::dwgOutFields(spline);
    spline->wrInt32(-2);
    std::vector<OdUInt8> bytes(spline->data(), spline->data() + spline->length());
    bytes.insert(bytes.end(), whole->data() + own, whole->data() + whole->length());
    return bytes;
  }

  // A broken record of a fill and how it is written.
  struct BrokenRecord
  {
    const char* name;
    std::function<void(OdDbTaggedFiler*)> write;
  };
  // Each record, and one whose spline part names a newer version followed by
  // source's own part, read into a new fill that prepare sets up: refused,
  // and kept checks the fill is as prepared.
  template <class Fill>
  void expectRefused(Fill* source, std::vector<BrokenRecord> records, const std::function<void(Fill*)>& prepare,
                     const std::function<void(const Fill*)>& kept)
  {
    records.push_back({"a refused spline part", [&](OdDbTaggedFiler* f) {
                         const std::vector<OdUInt8> bytes = recordWithRefusedSplinePart(source);
                         f->setData(bytes.data(), bytes.size());
                       }});
    for (const BrokenRecord& r : records)
    {
      SCOPED_TRACE(r.name);
      OdSmartPtr<OdDbTaggedFiler> f = filer();
      r.write(f);
      f->rewind();
      OdSmartPtr<Fill> target = Fill::createObject();
      prepare(target.get());
      EXPECT_NE(target->dwgInFields(f), eOk);
      kept(target.get());
    }
  }

  // The fill's copies erased (none left, open or closed), then laid out again
  // by "InvalidateEntity" typed at the console.
  template <class Fill>
  void invalidateThroughConsole(const OdDbObjectId& id)
  {
    {
      OdSmartPtr<Fill> fill = id.safeOpenObject(OdDb::kForWrite);
      fill->erasePlacements();
      EXPECT_TRUE(references().empty());
    }
    EXPECT_TRUE(references().empty());
    EXPECT_TRUE(m_console->runScript({QStringLiteral("InvalidateEntity ") + kvnFindService<IkvnDrawingIdentity>()->objectReference(id)}));
  }

  // A fill open for read refuses to take the drawing's unit again, and keeps its own.
  template <class Fill>
  void expectUnitTakenOnlyUnderWriteOpen(const OdDbObjectId& id)
  {
    m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
    OdSmartPtr<Fill> read = id.safeOpenObject(OdDb::kForRead);
    EXPECT_ANY_THROW(read->resetUnitTransform(m_pDb));
    EXPECT_EQ(read->unitTransform().getLastUnit(), OdDb::kUnitsMeters) << "a read open changes nothing";
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }

  // The block references of model space.
  std::vector<OdDbBlockReferencePtr> references() const { return kvnModelSpaceOf<OdDbBlockReference>(m_pDb); }

  QTemporaryDir m_projectDir;
  kvnFakeProjectManager m_projects;
  OdDbDatabasePtr m_pDb;
};

#endif
