// The painter device against the bitmap device: the same view painted onto
// an image shows the same pixels within a small tolerance; holes stay open,
// the colour policies recolour, images are reduced to the resolution asked.
#include "OdGsTestFixture.h"

#include "OdDbCircle.h"
#include "OdDbHatch.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdDbSolid.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBitmapDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdGsPainterDevice.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Draws one small drawing through two devices and compares the resulting images pixel by pixel.
// Both devices go through the same render routine, so palette, background and view are identical
// and a difference comes from the device alone. A test first appends entities to the fixture's
// database, then asks for images; each request builds a new device that draws the database as it
// stands. The comparison works on ink, meaning pixels clearly darker than the white background,
// and allows a small shift in position.
class GsPainterTest : public GsDbTest
{
protected:
  OdDbObjectId colored(OdDbEntity* pEnt, int color)
  {
    pEnt->setColorIndex(OdUInt16(color));
    return append(pEnt);
  }

  // The drawing on a 400 x 400 pixel view of 100 x 100 units.
  QImage render(OdGsDevice* pDevice, OdGsPainterDevice* pPainterDevice)
  {
    OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
    pContext->setDatabase(m_pDb);
    pContext->setPaletteBackground(ODRGB(255, 255, 255));
    pDevice->setBackgroundColor(ODRGB(255, 255, 255));
    pDevice->setLogicalPalette(odcmAcadPalette(ODRGB(255, 255, 255)), 256);
    OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupActiveLayoutViews(pDevice, pContext);
    // The corners are given with y growing downwards: the lower left is (0, 400), the upper right
    // (400, 0).
    pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, 400), OdGsDCPoint(400, 0)));
    // The eye sits one unit above the target and looks straight down at the XY plane; 100 units on
    // 400 pixels make 4 pixels a unit, the factor that at() relies on.
    pHelper->activeView()->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Without a painter device the picture is read back from the device itself, so the cast holds
    // only if a caller passing null hands in a bitmap device, as bitmap() does.
    if (!pPainterDevice)
    {
      pHelper->update();
      return static_cast<OdGsBitmapDevice*>(pDevice)->image().convertToFormat(QImage::Format_RGB32);
    }
    QPainter painter(&image);
    pPainterDevice->setPainter(&painter);
    pHelper->update();
    // The painter is a local, so the device must let go of it before this function returns.
    pPainterDevice->setPainter(nullptr);
    return image;
  }

  QImage bitmap()
  {
    OdGsDevicePtr pDevice = OdGsDevice::cast(m_runtime->services().gsBitmapDevice());
    return pDevice.isNull() ? QImage() : render(pDevice, nullptr);
  }

  QImage painted(OdGsPainterDevice::ColorPolicy policy = OdGsPainterDevice::kColors, double imageDpi = 0.0)
  {
    OdSmartPtr<OdGsPainterDevice> pDevice = OdRxObjectImpl<OdGsPainterDevice>::createObject();
    pDevice->setColorPolicy(policy);
    pDevice->setImageResolution(96.0, imageDpi, imageDpi);
    return render(pDevice, pDevice);
  }

  // One channel below 235 is enough, so pure yellow counts as ink through its blue, while faint
  // antialiasing next to white does not.
  static bool ink(QRgb c) { return qRed(c) < 235 || qGreen(c) < 235 || qBlue(c) < 235; }
  // Takes drawing units and flips y: (60, 55) is pixel (240, 180). y must be above 0, since 0
  // would give row 400, one past the last.
  static QRgb at(const QImage& image, double x, double y) { return image.pixel(int(x * 4), int(400 - y * 4)); }

  // The ink pixels of a that have no ink pixel of b within reach.
  static int unmatched(const QImage& a, const QImage& b, int reach)
  {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
      {
        if (!ink(a.pixel(x, y)))
          continue;
        bool found = false;
        for (int dy = -reach; dy <= reach && !found; ++dy)
          for (int dx = -reach; dx <= reach && !found; ++dx)
          {
            const int u = x + dx, v = y + dy;
            // The bounds come first so that pixel() is never asked for a position outside b.
            found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && ink(b.pixel(u, v));
          }
        count += found ? 0 : 1;
      }
    return count;
  }
};

} // namespace

TEST_F(GsPainterTest, PaintsWhatTheBitmapDeviceShowsWithHolesOpen)
{
  {
    OdDbLinePtr p = OdDbLine::createObject();
    p->setStartPoint(OdGePoint3d(5, 5, 0));
    p->setEndPoint(OdGePoint3d(45, 20, 0));
    colored(p, 1);
  }
  {
    OdDbCirclePtr p = OdDbCircle::createObject();
    p->setCenter(OdGePoint3d(70, 20, 0));
    p->setRadius(12);
    colored(p, 5);
  }
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(5, 90));
    p->addVertexAt(1, OdGePoint2d(40, 90));
    p->addVertexAt(2, OdGePoint2d(40, 60));
    p->setConstantWidth(2.0);
    colored(p, 3);
  }
  {
    // A solid hatch with a hole in it.
    OdDbHatchPtr p = OdDbHatch::createObject();
    p->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    OdGePoint2dArray outer, inner;
    for (const OdGePoint2d& q : {OdGePoint2d(55, 50), OdGePoint2d(95, 50), OdGePoint2d(95, 90), OdGePoint2d(55, 90)})
      outer.append(q);
    for (const OdGePoint2d& q : {OdGePoint2d(65, 60), OdGePoint2d(85, 60), OdGePoint2d(85, 80), OdGePoint2d(65, 80)})
      inner.append(q);
    p->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, outer, OdGeDoubleArray());
    p->appendLoop(OdDbHatch::kPolyline, inner, OdGeDoubleArray());
    colored(p, 4);
  }
  const QImage reference = bitmap();
  // A null image has no pixels to compare, so the test stops here if there is no bitmap device.
  ASSERT_FALSE(reference.isNull());
  const QImage image = painted();
  // Each direction catches what the other can't: this one finds ink only the painter drew, the
  // next finds ink it left out.
  EXPECT_EQ(unmatched(image, reference, 2), 0);
  EXPECT_EQ(unmatched(reference, image, 2), 0);

  EXPECT_TRUE(ink(at(image, 60, 55))) << "the hatch is filled";
  EXPECT_FALSE(ink(at(image, 75, 70))) << "its hole is open";
  EXPECT_EQ(qRed(at(image, 25, 12.5)), 255) << "the line in its red";
}

TEST_F(GsPainterTest, ColourPoliciesAndImageResolution)
{
  OdDbSolidPtr solid = OdDbSolid::createObject();
  // A solid takes its corners in zigzag order, the last two swapped against a walk round the
  // outline; in outline order the square would become a bow tie.
  solid->setPointAt(0, OdGePoint3d(10, 10, 0));
  solid->setPointAt(1, OdGePoint3d(40, 10, 0));
  solid->setPointAt(2, OdGePoint3d(10, 40, 0));
  solid->setPointAt(3, OdGePoint3d(40, 40, 0));
  solid->setColor([] {
    OdCmColor c;
    c.setRGB(200, 45, 40);
    return c;
  }());
  append(solid);

  // A 64 x 64 image of alternate columns over 40 x 40 units.
  OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::createObject();
  pDef->setSize(OdGeVector2d(64, 64));
  OdBinaryData pixels;
  pixels.resize(64 * 64 * 4);
  for (int i = 0; i < 64 * 64; ++i)
  {
    // The row length 64 is even, so the parity of i is that of its column and the stripes run
    // vertically.
    const OdUInt8 v = (i % 2) ? 0 : 255;
    pixels[4 * i] = v;
    pixels[4 * i + 1] = v;
    pixels[4 * i + 2] = v;
    pixels[4 * i + 3] = 255;
  }
  pDef->setImageData(pixels);
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  image->setImageDefId(m_pDb->addOdDbObject(pDef));
  ASSERT_EQ(image->setOrientation(OdGePoint3d(55, 55, 0), OdGeVector3d(40, 0, 0), OdGeVector3d(0, 40, 0)), eOk);
  append(image);

  const QImage colours = painted();
  const QRgb red = at(colours, 20, 20);
  EXPECT_EQ(red, qRgb(200, 45, 40));
  const int grey = odgsGreyLevel(200, 45, 40);
  EXPECT_EQ(grey, 90);  // 60 + 26.55 + 4.4, truncated
  EXPECT_EQ(at(painted(OdGsPainterDevice::kGrayscale), 20, 20), qRgb(grey, grey, grey));
  EXPECT_EQ(at(painted(OdGsPainterDevice::kMono), 20, 20), qRgb(0, 0, 0));

  // Full resolution keeps the stripes; at 10 dots an inch (the device has 96)
  // the image's 160 pixels are 17 and the stripes blend into grey.
  const auto stripes = [](const QImage& picture) {
    int changes = 0;
    // Row 100 is y = 75, the middle of the image, and columns 225 to 375 stay inside its edges at
    // 220 and 380.
    for (int x = 225; x < 375; ++x)
      changes += (qRed(picture.pixel(x, 100)) > 127) != (qRed(picture.pixel(x + 1, 100)) > 127) ? 1 : 0;
    return changes;
  };
  // Each of the 64 columns is 2.5 pixels wide, so the 150 steps cross about 60 stripe borders.
  EXPECT_GT(stripes(painted()), 40);
  // Seventeen pixels have only 16 borders between them, which keeps the count below 20 even where
  // some contrast survives.
  EXPECT_LT(stripes(painted(OdGsPainterDevice::kColors, 10.0)), 20);
}
