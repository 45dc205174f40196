/*
 * Builds small drawings for the in-place reduction tests and runs the reducer over their model
 * space. The helpers that add something return object ids, so a test fills a block or the model
 * space, places references, and later opens the same ids to see what the run left there. They
 * share m_pDb, the database of the base fixture, and close what they open when their smart
 * pointers go out of scope. The report text that a run should give is put together by reportOf.
 */
#ifndef KVN_MESH_REDUCE_FIXTURE_H
#define KVN_MESH_REDUCE_FIXTURE_H

// A run time with the mesh and reducer classes, one metric drawing and
// helpers that put sub-division meshes, blocks and references into it.
#include "kvnMeshReducer.h"
#include "kvnMetricDrawingTest.h"
#include "kvnMeshReducerDevice.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSubDMesh.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class MeshReduceFixture : public kvnMetricDrawingTest
{
protected:
  void registerClasses() override
  {
    // desc() stays null until rxInit, so a class registered earlier is not registered a second
    // time.
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
    m_pGsModule = odrxDynamicLinker()->loadModule(OD_T("WinBitmap.txv"), true);
    if (!kvnMeshReducerDevice::desc())
      kvnMeshReducerDevice::rxInit();
  }
  void unregisterClasses() override
  {
    // Undone in the reverse order of registerClasses, with the module last.
    kvnMeshReducerDevice::rxUninit();
    kvnDbPolyMesh::rxUninit();
    m_pGsModule.release();
  }

  // A sub-division mesh of side * side quadrilaterals over a gentle wave.
  OdDbObjectId addBox(const OdDbObjectId& blockId, int side = 8)
  {
    OdGePoint3dArray points;
    OdInt32Array faces;
    // Points go row by row, side + 1 to a row, so (x, y) has index y * (side + 1) + x: with side 8
    // the point (1, 2) is number 19.
    for (int y = 0; y <= side; ++y)
      for (int x = 0; x <= side; ++x)
        points.append(OdGePoint3d(x, y, 0.3 * std::sin(x * 0.7) * std::cos(y * 0.5)));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        for (OdInt32 v : {4, y * (side + 1) + x, y * (side + 1) + x + 1, (y + 1) * (side + 1) + x + 1,
                          (y + 1) * (side + 1) + x})
          faces.append(v);
    OdDbSubDMeshPtr pMesh = OdDbSubDMesh::createObject();
    pMesh->setDatabaseDefaults(m_pDb);
    EXPECT_EQ(pMesh->setSubDMesh(points, faces, 0), eOk);
    OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject(OdDb::kForWrite);
    return pBlock->appendOdDbEntity(pMesh);
  }
  OdDbObjectId addBlock(const OdString& name)
  {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(name);
    OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    return pTable->add(pBlock);
  }
  OdDbObjectId addReference(const OdDbObjectId& blockId, double x)
  {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setDatabaseDefaults(m_pDb);
    pRef->setBlockTableRecord(blockId);
    pRef->setPosition(OdGePoint3d(x, 0, 0));
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return pSpace->appendOdDbEntity(pRef);
  }
  QString reduceModel(const MeshReductionParams& params = MeshReductionParams())
  {
    QString report;
    // Meshes inside blocks are reached through the references in the model space.
    OdArray<OdDbObjectId> ids;
    ids.append(m_pDb->getModelSpaceId());
    kvnMeshReducer::reduceDbEntities(ids, params, report);
    return report;
  }

  OdRxModulePtr m_pGsModule;
};

// Tests compare the whole string, tabs and spelling included, so it must change together with the
// reducer's report.
inline QString reportOf(int meshes, int processed, int output, int succeeded, int failed)
{
  return QStringLiteral("\nTotal Mesh Parsed: \t\t\t\t%1\nProcessed Triangles: \t\t\t%2\nOutput Triangles: \t\t\t\t%3\n"
                        "Reduce Operations Succeded: \t\t%4\nReduce Operations Failed: \t\t\t%5\n")
    .arg(meshes)
    .arg(processed)
    .arg(output)
    .arg(succeeded)
    .arg(failed);
}

#endif
