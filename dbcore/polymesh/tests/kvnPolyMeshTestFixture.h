#ifndef KVN_POLY_MESH_TEST_FIXTURE_H
#define KVN_POLY_MESH_TEST_FIXTURE_H

// A run time with the mesh class and one metric drawing.
#include "kvnDbPolyMesh.h"

#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

class PolyMeshDrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb.release();
    if (kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxUninit();
    m_runtime.reset();
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
};

#endif
