#include "GiTestUtils.h"
#include "OdGiRasterImage.h"

#include <QImage>

TEST_F(GiTest, RasterImageKeepsPixelsBottomUpAndRoundTrips)
{
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  image.setPixel(0, 0, qRgb(255, 0, 0));  // top left
  image.setPixel(2, 1, qRgb(0, 0, 255));  // bottom right

  OdGiRasterImagePtr pImage = odgiCreateRasterImage(image);
  ASSERT_FALSE(pImage.isNull());
  EXPECT_TRUE(pImage->isKindOf(OdGiRasterImage::desc()));
  EXPECT_EQ(pImage->pixelWidth(), 3u);
  EXPECT_EQ(pImage->pixelHeight(), 2u);
  EXPECT_EQ(pImage->colorDepth(), 32u);
  EXPECT_TRUE(pImage->pixelFormat().isBGRA());
  EXPECT_EQ(pImage->scanLineSize(), 12u);

  OdUInt8 bottom[12];
  pImage->scanLines(bottom, 0, 1);
  // Four bytes a pixel in the order blue, green, red: the third pixel starts at byte 8, so its red
  // is byte 10.
  EXPECT_EQ(bottom[8], 255);  // blue of the bottom right pixel
  EXPECT_EQ(bottom[10], 0);
  OdUInt8 top[12];
  pImage->scanLines(top, 1, 1);
  EXPECT_EQ(top[2], 255);  // red of the top left pixel
  EXPECT_THROW(pImage->scanLines(top, 2, 1), OdError_InvalidIndex);

  const QImage back = odgiRasterImageToQImage(pImage);
  ASSERT_EQ(back.size(), image.size());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(back.pixel(x, y) & 0xFFFFFF, image.pixel(x, y) & 0xFFFFFF) << x << "," << y;
  EXPECT_TRUE(odgiRasterImageToQImage(nullptr).isNull());
}
