// The bit stream's values read back as written: doubles of every form of
// the mantissa (repeated bytes, runs to the end, a last byte apart, the
// exact frequent values, both zeros, subnormals), signed integers at the
// edges of their bytes, strings.
#include "OdPrcBitStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

double fromBits(OdUInt64 raw)
{
  double d;
  std::memcpy(&d, &raw, 8);
  return d;
}
OdUInt64 bitsOf(double d)
{
  OdUInt64 raw;
  std::memcpy(&raw, &d, 8);
  return raw;
}

} // namespace

TEST(PrcBitStreamTest, DoublesReadBackBitForBit)
{
  const double values[] = {
    0.0, 1.0, -1.0, 0.5, 2.0, 10.0, 0.1, -0.1, 1.0 / 3, M_PI, 25.4 / 72, 1e300, -1e-300,
    std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
    fromBits(0x3FF0101010101010ull),  // every mantissa byte the same
    fromBits(0x3FF0101010101011ull),  // the same but the last
    fromBits(0x3FF0000000000001ull),  // a run of zeros, then a last byte apart
    fromBits(0x3FF2F2F2F2F2F2F2ull),  // the run reaches into the top byte
    fromBits(0x3FF123456789ABCDull),  // no byte repeated
    fromBits(0x3FF1AB00AB00AB00ull),  // bytes repeated at a distance
    fromBits(0x400FFFFFFFFFFFFFull), fromBits(0x000FFFFFFFFFFFFFull), fromBits(0x8000000000000001ull),
  };
  OdPrcBitWriter w;
  for (double v : values)
  {
    w.dbl(v);
    w.bit(true);  // a marker between values: a misread length shows at once
  }
  const std::vector<OdUInt8>& bytes = w.finish();
  OdPrcBitReader r(bytes.data(), bytes.size());
  for (double v : values)
  {
    const double back = r.dbl();
    EXPECT_EQ(bitsOf(back), bitsOf(v)) << v;
    EXPECT_TRUE(r.bit()) << v;
  }
  EXPECT_NO_THROW(r.finish());
}

TEST(PrcBitStreamTest, NegativeZeroIsReadAsZero)
{
  OdPrcBitWriter w;
  w.dbl(-0.0);
  const std::vector<OdUInt8>& bytes = w.finish();
  // The frequent value zero: two bits, no sign.
  EXPECT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], 0x40);
  OdPrcBitReader r(bytes.data(), bytes.size());
  EXPECT_EQ(bitsOf(r.dbl()), 0u);
}

TEST(PrcBitStreamTest, IntegersAndStringsReadBack)
{
  const OdInt32 signedValues[] = {0, 1, -1, 127, 128, -128, -129, 255, 256, -32768, 0x7FFFFFFF, OdInt32(0x80000000)};
  const OdUInt32 unsignedValues[] = {0, 1, 255, 256, 0xFFFFFFFFu};
  OdPrcBitWriter w;
  for (OdInt32 v : signedValues)
    w.sint(v);
  for (OdUInt32 v : unsignedValues)
    w.uint(v);
  w.string(std::string("Beet \xC3\xA9"));
  w.string(std::string());
  const std::vector<OdUInt8>& bytes = w.finish();
  OdPrcBitReader r(bytes.data(), bytes.size());
  for (OdInt32 v : signedValues)
    EXPECT_EQ(r.sint(), v);
  for (OdUInt32 v : unsignedValues)
    EXPECT_EQ(r.uint(), v);
  EXPECT_EQ(r.string(), OD_T("Beet \u00e9"));
  EXPECT_TRUE(r.string().isEmpty());
  EXPECT_NO_THROW(r.finish());
  // Zero is one bit; 127 a byte; 128 two, as its top bit would read as a sign.
  OdPrcBitWriter sizes;
  sizes.sint(0);
  sizes.sint(127);
  sizes.sint(128);
  EXPECT_EQ(sizes.finish().size(), size_t((1 + 10 + 19) / 8 + 1));
}

TEST(PrcBitStreamTest, WhatIsNotTheFormatIsRefused)
{
  // A string longer than what is left; bits left over that are not zero.
  OdPrcBitWriter w;
  w.bit(true);
  w.uint(200);
  const std::vector<OdUInt8>& longString = w.finish();
  OdPrcBitReader r(longString.data(), longString.size());
  EXPECT_THROW(r.string(), OdPrcReadError);
  const OdUInt8 junk[] = {0x00, 0x01};
  OdPrcBitReader left(junk, sizeof(junk));
  left.bit();
  EXPECT_THROW(left.finish(), OdPrcReadError);
  // An unsigned integer of five bytes.
  const OdUInt8 tooLong[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  OdPrcBitReader big(tooLong, sizeof(tooLong));
  EXPECT_THROW(big.uint(), OdPrcReadError);
}
