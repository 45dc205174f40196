#ifndef KVN_POLY_MESH_TEST_FIXTURE_H
#define KVN_POLY_MESH_TEST_FIXTURE_H

// A run time with the mesh class and one metric drawing.
#include "kvnDbPolyMesh.h"
#include "../../cadutils/tests/kvnMetricDrawingTest.h"
#include "../../occbridge/tests/kvnRuntimeTest.h"

#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

class PolyMeshDrawingTest : public kvnMetricDrawingTest
{
protected:
  void registerClasses() override
  {
    kvnRegisterOnce<kvnDbPolyMesh>();
  }
  void unregisterClasses() override
  {
    kvnUnregisterOnce<kvnDbPolyMesh>();
  }
};

#endif
