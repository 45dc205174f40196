// The short way to the number of a DXF value against from_chars, the
// general way: every spelling it takes gives the same double to the last
// bit, and it takes none that the general way refuses.
#include "dxf/OdDbDxfReadNumber.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// What the general way gives: from_chars over the value without its blanks, a finite number or none.
bool generalNumber(const std::string& s, double& v)
{
  size_t from = s.find_first_not_of(" \t"), to = s.find_last_not_of(" \t");
  if (from == std::string::npos)
    return false;
  const char* first = s.data() + from;
  const char* last = s.data() + to + 1;
  const auto r = std::from_chars(first, last, v);
  return r.ec == std::errc() && r.ptr == last && std::isfinite(v);
}

// Empty when the short way agrees with the general way on s, else what differs.
std::string disagreement(const std::string& s)
{
  double general = 0.0, shortWay = 0.0;
  const bool generalTakes = generalNumber(s, general);
  if (!OdDbDxfReading::plainDecimal(s, shortWay))
    return std::string();
  if (!generalTakes)
    return "'" + s + "' is taken, the general way refuses it";
  if (std::memcmp(&general, &shortWay, sizeof general) != 0)
  {
    char text[100];
    std::snprintf(text, sizeof text, "%.17g, not %.17g", shortWay, general);
    return "'" + s + "' gives " + text;
  }
  return std::string();
}
} // namespace

TEST(DxfReadNumberTest, PlainDecimalsReadAsFromCharsReadsThem)
{
  // The short way takes the common spellings.
  for (const char* s : {"0", "0.0", "-0", "-0.0", "1.0", "-12.375", "123456.5", "0.1", " 3.5\t", "007.25",
                        "9007199254740992", "0.000000000000000001", "12345678.9012345", "2.675"})
  {
    double v = 0.0;
    EXPECT_TRUE(OdDbDxfReading::plainDecimal(s, v)) << s;
    EXPECT_EQ(disagreement(s), "");
  }
  // What it should leave to the general way, or refuse as the general way does.
  const std::string others[] = {"", " ", "-", "+1", "--1", "1-", ".5", "-.5", "5.", "1e3", "1E-7", "0x10", "1..2",
                          "1.2.3", "inf", "nan", "1,5", "1 2", "9007199254740993", "90071992547409921",
                          "12345678901234567890", "0.30000000000000004", "4503599627370497.5",
                          "99999999999999999999", "1" + std::string(400, '0'), "0." + std::string(30, '0') + "1"};
  for (const std::string& s : others)
    EXPECT_EQ(disagreement(s), "");
  // Numbers as writers spell them: fixed and shortest, of every precision, with blanks and signs; and digits at random.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-20, 20), digit(0, 9), length(1, 24);
  std::vector<std::string> spellings;
  for (char a = '0'; a <= '9'; ++a)
    for (char b = '0'; b <= '9'; ++b)
      for (const char* form : {"a.b", "-a.b", "a.b0", " a.b"})
      {
        std::string s = form;
        s[s.find('a')] = a;
        s[s.find('b')] = b;
        spellings.push_back(s);
      }
  char text[512];
  for (int i = 0; i < 4000; ++i)
  {
    const double x = unit(random) * std::pow(10.0, exponent(random));
    for (int precision = 0; precision <= 18; ++precision)
    {
      std::snprintf(text, sizeof text, "%.*f", precision, x);
      spellings.push_back(text);
      std::snprintf(text, sizeof text, "%.*g", precision + 1, x);
      spellings.push_back(text);
    }
    const auto r = std::to_chars(text, text + sizeof text, x);
    spellings.push_back(" " + std::string(text, r.ptr) + "\t");
    std::string digits(static_cast<size_t>(length(random)), '0');
    for (char& c : digits)
      c = static_cast<char>('0' + digit(random));
    digits.insert(static_cast<size_t>(digit(random)) % (digits.size() + 1), ".");
    spellings.push_back(i % 2 ? "-" + digits : digits);
  }
  int wrong = 0;
  for (const std::string& s : spellings)
  {
    const std::string d = disagreement(s);
    if (!d.empty() && ++wrong <= 10)
      ADD_FAILURE() << d;
  }
  EXPECT_EQ(wrong, 0);
}
