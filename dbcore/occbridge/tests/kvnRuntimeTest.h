#ifndef KVN_RUNTIME_TEST_H
#define KVN_RUNTIME_TEST_H

// A run time per test, without a drawing. The classes a fixture needs are
// registered after the run time starts and removed before it stops.
#include "OdDbGeometricEntities.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSpline.h"

#include <gtest/gtest.h>

#include <memory>

// A class registered unless it is there, and removed when it is.
template <class T>
void kvnRegisterOnce()
{
  if (!T::desc())
    T::rxInit();
}

template <class T>
void kvnUnregisterOnce()
{
  if (T::desc())
    T::rxUninit();
}

class kvnRuntimeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    registerClasses();
  }
  void TearDown() override
  {
    unregisterClasses();
    m_runtime.reset();
  }
  virtual void registerClasses() {}
  virtual void unregisterClasses() {}

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
};

// The run time with the standard entities.
class kvnGeometricEntitiesTest : public kvnRuntimeTest
{
protected:
  void registerClasses() override { odDbRegisterGeometricEntities(); }
  void unregisterClasses() override { odDbUnregisterGeometricEntities(); }

  // A cubic wave through the x axis from 0 to 8, at height z.
  static OdDbSplinePtr wave(double z = 0.0)
  {
    OdGePoint3dArray pts;
    for (int i = 0; i < 5; ++i)
      pts.append(OdGePoint3d(2.0 * i, (i % 2) ? 1.0 : -1.0, z));
    OdGeDoubleArray knots;
    for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0})
      knots.append(k);
    OdDbSplinePtr s = OdDbSpline::createObject();
    s->setNurbsData(3, false, false, false, pts, knots, OdGeDoubleArray(), 1e-10, 1e-10);
    return s;
  }
};

#endif
