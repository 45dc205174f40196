/*
 * Checks the page and export parameter records on their own, without a drawing or an exporter. A
 * page takes its six values together or keeps the ones it had, and a new export record starts with
 * fixed defaults.
 */
#include "PdfExportParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PdfPageParameters, SetTakesOnlyValidPages)
{
  PdfPageParameters page;
  EXPECT_EQ(page.paperWidth(), 210.0);
  EXPECT_EQ(page.paperHeight(), 297.0);
  // A page unlike the defaults, so that the loop below can tell a kept page from one reset to 210
  // x 297 without margins.
  ASSERT_TRUE(page.set(420, 297, 10, 10, 5, 5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case
  {
    double w, h, l, r, t, b;
  };
  // Margins that use up the paper are refused too: 110 + 100 is not below 210. The margin of -1e-9
  // lies just outside the slack of 1e-10.
  const Case refused[] = {{0, 297, 0, 0, 0, 0},   {210, 0, 0, 0, 0, 0},     {210, 297, -1e-9, 0, 0, 0},
                          {210, 297, 110, 100, 0, 0}, {210, 297, 0, 0, 297, 0}, {nan, 297, 0, 0, 0, 0},
                          {inf, 297, 0, 0, 0, 0},  {210, 297, 0, inf, 0, 0}};
  for (const Case& c : refused)
  {
    EXPECT_FALSE(page.set(c.w, c.h, c.l, c.r, c.t, c.b)) << c.w << " " << c.h << " " << c.l << " " << c.r;
    EXPECT_EQ(page.paperWidth(), 420.0);
    EXPECT_EQ(page.leftMargin(), 10.0);
    EXPECT_EQ(page.bottomMargin(), 5.0);
  }
  EXPECT_TRUE(page.set(210, 297, 0, 209.9, 0, 0));
  EXPECT_EQ(page.rightMargin(), 209.9);
}

TEST(PdfExportParameters, DefaultsAreThoseOfTheService)
{
  const PdfExportParameters p;
  EXPECT_EQ(p.version, 17u);
  EXPECT_EQ(p.exportFlags, 2u + 4u + 256u + 512u + 2048u);
  EXPECT_EQ(p.accessPermissionFlags, 41u);
  EXPECT_EQ(p.hatchDpi, 72);
  EXPECT_EQ(p.geomDpi, 600);
  EXPECT_EQ(p.colorImagesDpi, 400);
  EXPECT_EQ(p.bwImagesDpi, 400);
  EXPECT_EQ(p.colorPolicy, 0u);
  EXPECT_TRUE(p.pageParameters.isEmpty());
  EXPECT_TRUE(p.outputStream.isNull());
}
