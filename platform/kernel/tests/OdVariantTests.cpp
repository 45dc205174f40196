/*
 * Tests the variant value and the shared pointer of the kernel. For the variant, the C++ type
 * passed in decides the stored type, integer getters convert as long as the value fits, and other
 * mismatches throw eInvalidInput. For the pointer, copies share one count, and a class that counts
 * its destructions shows when objects are really deleted.
 */
#include "OdSharedPtr.h"
#include "OdVariant.h"

#include <gtest/gtest.h>

#include <functional>

TEST(OdVariant, TypesAndGetters)
{
  OdInt32Array ints;
  ints.append(1).append(2);
  OdStringArray strings;
  strings.append(OdString(L"s"));
  OdDoubleArray doubles;
  doubles.append(0.5);

  EXPECT_EQ(OdVariant().varType(), OdVariant::kVoid);
  EXPECT_TRUE(OdVariant().isVoid());
  EXPECT_EQ(OdVariant(L"w").getString(), L"w");
  EXPECT_EQ(OdVariant(OdString(L"w")).varType(), OdVariant::kString);
  EXPECT_EQ(OdVariant("a").getAnsiString(), "a");
  EXPECT_EQ(OdVariant("a").varType(), OdVariant::kAnsiString);
  EXPECT_TRUE(OdVariant(true).getBool());
  // The casts choose the constructor; a plain literal such as 7 is stored as a 32-bit integer.
  EXPECT_EQ(OdVariant(OdInt8(-3)).varType(), OdVariant::kInt8);
  EXPECT_EQ(OdVariant(OdInt16(300)).varType(), OdVariant::kInt16);
  EXPECT_EQ(OdVariant(7).varType(), OdVariant::kInt32);
  EXPECT_EQ(OdVariant(OdInt64(1) << 40).getInt64(), OdInt64(1) << 40);
  EXPECT_EQ(OdVariant(5LL).varType(), OdVariant::kInt64);
  EXPECT_DOUBLE_EQ(OdVariant(2.5).getDouble(), 2.5);
  EXPECT_EQ(OdVariant(ints).getInt32Array(), ints);
  EXPECT_EQ(OdVariant(strings).getStringArray()[0], L"s");
  EXPECT_EQ(OdVariant(doubles).getDoubleArray()[0], 0.5);
  EXPECT_TRUE(OdVariant(ints).isInt32Array());

  OdVariant v;
  v.setInt16(12);
  EXPECT_TRUE(v.isInt16());
  // A setter replaces both type and value, and returns the variant so that calls can be chained.
  v.setString(L"x").setBool(false);
  EXPECT_TRUE(v.isBool());
  EXPECT_FALSE(v.getBool());
  EXPECT_EQ(OdVariant(3), OdVariant(3));
  // Equality compares the stored type too, so the same number in two widths is unequal.
  EXPECT_NE(OdVariant(3), OdVariant(OdInt16(3)));
}

TEST(OdVariant, IntegerGettersAcceptValuesThatFit)
{
  // Widening and narrowing are both accepted; what counts is whether the value fits the type asked
  // for.
  EXPECT_EQ(OdVariant(OdInt16(-300)).getInt32(), -300);
  EXPECT_EQ(OdVariant(OdInt8(5)).getInt64(), 5);
  EXPECT_EQ(OdVariant(100).getInt8(), 100);
  EXPECT_EQ(OdVariant(OdInt64(-7)).getInt16(), -7);
  EXPECT_DOUBLE_EQ(OdVariant(3).getDouble(), 3.0);
}

TEST(OdVariant, WrongTypeOrRangeThrowsInvalidInput)
{
  // Nothing is converted between wide and 8-bit text, between bool and integers, or from double to
  // integer. Of the integers, 300 exceeds the 8-bit maximum of 127, and 2 to the power 40 does not
  // fit 32 bits.
  const std::function<void()> cases[] = {
      [] { OdVariant().getString(); },
      [] { OdVariant(1).getString(); },
      [] { OdVariant("a").getString(); },
      [] { OdVariant(L"a").getAnsiString(); },
      [] { OdVariant(1).getBool(); },
      [] { OdVariant(true).getInt32(); },
      [] { OdVariant(2.0).getInt32(); },
      [] { OdVariant(300).getInt8(); },
      [] { OdVariant(OdInt64(1) << 40).getInt32(); },
      [] { OdVariant(L"1").getDouble(); },
      [] { OdVariant(1).getInt32Array(); },
  };
  for (const auto& c : cases)
  {
    try
    {
      c();
      ADD_FAILURE() << "no exception";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
  }
}

namespace
{
// Counts destructions. The virtual destructor lets a Derived be deleted through a Base pointer and
// still be counted once.
struct Base
{
  static int deleted;
  virtual ~Base() { ++deleted; }
};
int Base::deleted = 0;
struct Derived : Base
{
};
}

TEST(OdSharedPtr, CopiesShareOneCount)
{
  Base::deleted = 0;
  {
    OdSharedPtr<Base> a(new Derived);
    EXPECT_FALSE(a.isNull());
    EXPECT_TRUE(a);
    EXPECT_EQ(a.refCount(), 1);
    OdSharedPtr<Base> b(a);
    OdSharedPtr<Base> c;
    EXPECT_TRUE(c.isNull());
    EXPECT_FALSE(c);
    // Now a, b and c share the first object, hence a count of 3.
    c = b;
    EXPECT_EQ(a.refCount(), 3);
    EXPECT_EQ(c.get(), a.get());
    EXPECT_TRUE(c == a);
    b.reset();
    EXPECT_EQ(a.refCount(), 2);
    c = new Base;  // takes the new object, drops its share of the old
    EXPECT_EQ(a.refCount(), 1);
    EXPECT_EQ(Base::deleted, 0);
    OdSharedPtr<Derived> d(new Derived);
    // Converting to a pointer to the base class joins the existing count instead of starting a
    // second one.
    OdSharedPtr<Base> e(d);
    EXPECT_EQ(d.refCount(), 2);
    // Moving hands over the share, so the count stays 1 and the source becomes null.
    OdSharedPtr<Base> moved(std::move(a));
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(moved.refCount(), 1);
  }
  // Three objects were made: the first Derived, the Base given to c, and the Derived shared by d
  // and e.
  EXPECT_EQ(Base::deleted, 3);
}
