// A counted run-time object carried in a QVariant under its meta type name.
#include "OdRxObjectImpl.h"
#include "OdRxObjectPtrMetaType.h"

#include <gtest/gtest.h>

namespace {

class Probe : public OdRxObject
{
public:
  int* alive = nullptr;
  ~Probe() override
  {
    if (alive)
      --*alive;
  }
};

TEST(OdRxObjectPtrMetaType, aVariantHoldsACountedReference)
{
  int alive = 1;
  QVariant v;
  {
    OdSmartPtr<Probe> probe = OdRxObjectImpl<Probe>::createObject();
    probe->alive = &alive;
    v = odrxObjectPtrVariant(OdRxObjectPtr(probe.get()));
  }
  EXPECT_EQ(alive, 1) << "the variant keeps the object";
  EXPECT_EQ(v.userType(), odrxObjectPtrMetaTypeId());
  EXPECT_EQ(QMetaType::type("OdRxObjectPtr"), odrxObjectPtrMetaTypeId());
  EXPECT_FALSE(v.value<OdRxObjectPtr>().isNull());
  v = QVariant();
  EXPECT_EQ(alive, 0);
}

} // namespace
