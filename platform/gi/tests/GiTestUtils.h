#ifndef GI_TEST_UTILS_H
#define GI_TEST_UTILS_H

#include "OdGi.h"
#include "OdGiDrawable.h"
#include "OdGiWorldDraw.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <functional>

// The run time and the graphics classes for one test.
class GiTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    odrxInitialize(&m_services);
    odgiInitialize();
  }
  void TearDown() override
  {
    odgiUninitialize();
    odrxUninitialize();
  }

private:
  OdStaticRxObject<RxSystemServicesImpl> m_services;
};

// A transient drawable whose attributes and drawing are given as functions.
class kvnGiTestDrawable : public OdGiDrawableImpl<>
{
public:
  std::function<OdUInt32(OdGiDrawableTraits*)> attributes;
  std::function<bool(OdGiWorldDraw*)> world;
  std::function<void(OdGiViewportDraw*)> viewport;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override
  {
    return attributes ? attributes(pTraits) : OdUInt32(kDrawableIsAnEntity);
  }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override { return world ? world(pWd) : true; }
  void subViewportDraw(OdGiViewportDraw* pVd) const override
  {
    if (viewport)
      viewport(pVd);
  }
};
typedef OdSmartPtr<kvnGiTestDrawable> kvnGiTestDrawablePtr;

inline kvnGiTestDrawablePtr makeTestDrawable()
{
  return OdRxObjectImpl<kvnGiTestDrawable>::createObject();
}

// Distinct opaque ids for layers, linetypes and materials.
inline OdDbStub* fakeStub(OdUIntPtr n) { return reinterpret_cast<OdDbStub*>(n * 16); }

#endif
