// The value box: what each kind of value converts to, and what it refuses.
#include "OdRxValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct Expect
{
  bool str;
  const OdChar* text;
  bool real;
  double d;
  bool integer;
  int i;
  bool boolean;
  bool b;
};

void check(const OdRxValue& v, const Expect& e)
{
  OdString s = OD_T("unchanged");
  double d = -99.5;
  int i = -99;
  bool b = false;
  ASSERT_EQ(v.toString(s), e.str);
  EXPECT_EQ(s, e.str ? e.text : OD_T("unchanged"));
  ASSERT_EQ(v >> d, e.real);
  EXPECT_EQ(d, e.real ? e.d : -99.5);
  ASSERT_EQ(v >> i, e.integer);
  EXPECT_EQ(i, e.integer ? e.i : -99);
  b = !e.b;
  ASSERT_EQ(v >> b, e.boolean);
  if (e.boolean)
  {
    EXPECT_EQ(b, e.b);
  }
}
}

TEST(OdRxValueTest, ConvertsWhereTheValueAllowsAndRefusesCleanlyOtherwise)
{
  OdIntArray ints;
  ints.append(1);
  const struct
  {
    const char* name;
    OdRxValue value;
    OdRxValue::Type type;
    Expect expect;
  } rows[] = {
    {"empty", OdRxValue(), OdRxValue::kEmpty, {false, nullptr, false, 0, false, 0, false, false}},
    {"text", OdRxValue(OD_T("wall")), OdRxValue::kString, {true, OD_T("wall"), false, 0, false, 0, false, false}},
    {"numeric text", OdRxValue(OD_T(" 2.5 ")), OdRxValue::kString, {true, OD_T(" 2.5 "), true, 2.5, false, 0, false, false}},
    {"integer text", OdRxValue("42"), OdRxValue::kString, {true, OD_T("42"), true, 42, true, 42, false, false}},
    {"true text", OdRxValue(OD_T("TRUE")), OdRxValue::kString, {true, OD_T("TRUE"), false, 0, false, 0, true, true}},
    {"8-bit text", OdRxValue(OdAnsiString("0")), OdRxValue::kAnsiString, {true, OD_T("0"), true, 0, true, 0, true, false}},
    {"real", OdRxValue(0.1 + 0.2), OdRxValue::kDouble, {true, OD_T("0.30000000000000004"), true, 0.1 + 0.2, false, 0, false, false}},
    {"whole real", OdRxValue(3.0), OdRxValue::kDouble, {true, OD_T("3"), true, 3, true, 3, false, false}},
    {"integer", OdRxValue(-7), OdRxValue::kInt, {true, OD_T("-7"), true, -7, true, -7, false, false}},
    {"integer one", OdRxValue(1), OdRxValue::kInt, {true, OD_T("1"), true, 1, true, 1, true, true}},
    {"bool", OdRxValue(true), OdRxValue::kBool, {true, OD_T("true"), false, 0, true, 1, true, true}},
    {"enum", OdRxValue::fromEnum(4, OD_T("ELEMENT")), OdRxValue::kEnum, {true, OD_T("ELEMENT"), false, 0, true, 4, false, false}},
    {"enum without text", OdRxValue::fromEnum(4), OdRxValue::kEnum, {true, OD_T("4"), false, 0, true, 4, false, false}},
    {"array", OdRxValue(ints), OdRxValue::kIntArray, {false, nullptr, false, 0, false, 0, false, false}},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.value.type(), r.type);
    EXPECT_EQ(r.value.isEmpty(), r.type == OdRxValue::kEmpty);
    check(r.value, r.expect);
  }
  EXPECT_TRUE(OdRxValue::empty().isEmpty());
  EXPECT_EQ(OdRxValue(OD_T("a")), OdRxValue(OdString(OD_T("a"))));
  EXPECT_NE(OdRxValue(1), OdRxValue(true));
  ASSERT_NE(rxvalue_cast<OdIntArray>(&rows[13].value), nullptr);
  EXPECT_EQ(rxvalue_cast<OdIntArray>(&rows[13].value)->length(), 1u);
  EXPECT_EQ(rxvalue_cast<double>(&rows[8].value), nullptr);
  double big = 1e12;
  int i = 5;
  EXPECT_FALSE(OdRxValue(big) >> i);
  EXPECT_FALSE(OdRxValue(std::nan("")) >> i);
  EXPECT_EQ(i, 5);
}

namespace {
// A value type the kernel does not know, held through its traits.
struct Tagged
{
  int n = 0;
  bool operator==(const Tagged& o) const { return n == o.n; }
};
struct Other
{
  int n = 0;
  bool operator==(const Other& o) const { return n == o.n; }
};
}
template <> struct OdRxValueBoxTraits<Tagged>
{
  static const int kind = 42;
  static bool toString(const Tagged& v, OdString& out)
  {
    out = OdString(("#" + std::to_string(v.n)).c_str());
    return true;
  }
};
template <> struct OdRxValueBoxTraits<Other>
{
  static const int kind = 43;
  static bool toString(const Other&, OdString&) { return false; }
};

TEST(OdRxValueTest, BoxedValuesKeepTheirTypeKindTextAndEquality)
{
  const OdRxValue a(Tagged{7});
  EXPECT_EQ(a.type(), OdRxValue::kBoxed);
  EXPECT_EQ(a.boxedKind(), 42);
  ASSERT_TRUE(a.get<Tagged>());
  EXPECT_EQ(a.get<Tagged>()->n, 7);
  EXPECT_EQ(a.get<Other>(), nullptr);
  EXPECT_EQ(a.get<int>(), nullptr);
  OdString s;
  EXPECT_TRUE(a.toString(s));
  EXPECT_EQ(s, OdString(OD_T("#7")));
  Tagged out;
  EXPECT_TRUE(a >> out);
  EXPECT_EQ(out.n, 7);
  Other none{5};
  EXPECT_FALSE(a >> none);
  EXPECT_EQ(none.n, 5);
  EXPECT_EQ(a, OdRxValue(Tagged{7}));
  EXPECT_NE(a, OdRxValue(Tagged{8}));
  EXPECT_NE(a, OdRxValue(Other{7}));
  EXPECT_NE(a, OdRxValue(7));
  const OdRxValue copy = a;
  EXPECT_EQ(copy.get<Tagged>()->n, 7);
  s = OD_T("left");
  EXPECT_FALSE(OdRxValue(Other{1}).toString(s));
  EXPECT_EQ(OdRxValue(3).boxedKind(), -1);
  double d = 0;
  EXPECT_FALSE(a >> d);
}
