// Pictures read within their bound: scaled while read, refused before a
// decode that would pass the bound, the reason given.
#include "kvnBoundedImage.h"
#include "kvnClaimedPictures.h"
#include "kvnImageChecks.h"
#include "kvnTestFifo.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace
{
using kvn::testing::encodedImage;
} // namespace

TEST(BoundedImage, PicturesAreScaledToTheirSideAndThoseBeyondTheBoundRefused)
{
  QTemporaryDir dir;
  QImage wide(6000, 30, QImage::Format_ARGB32);
  wide.fill(QColor(10, 20, 30, 40));
  const QString widePng = kvn::testing::writeFile(dir.filePath("wide.png"), encodedImage(wide, "PNG"));
  const QString wideJpeg = kvn::testing::writeFile(dir.filePath("wide.jpg"), encodedImage(wide, "JPEG"));
  struct Row
  {
    const char* name;
    QString path;
    int maxSide;
    QSize size;          // of the picture read, (0, 0) for a refusal
    const char* reason;  // the start of the refusal
  } rows[] = {
    {"a PNG scaled", widePng, 1000, QSize(1000, 5), ""},
    {"a JPEG scaled", wideJpeg, 2000, QSize(2000, 10), ""},
    {"a PNG within its side", widePng, 6000, QSize(6000, 30), ""},
    // Read whole, these would take gigabytes: the header alone refuses them.
    {"a GIF of 11308 x 11308", kvn::testing::writeFile(dir.filePath("huge.gif"), kvnGifClaiming(11308, 11308)), 4096,
     QSize(0, 0), "the picture of 11308 x 11308 pixels is larger than the 67108864 pixels read whole"},
    {"a PNG of 23000 x 23000", kvn::testing::writeFile(dir.filePath("huge.png"), kvnPngClaiming(23000, 23000)), 4096,
     QSize(0, 0), "the picture of 23000 x 23000 pixels is larger than the 67108864 pixels read whole"},
    {"a PNG of 100000 x 1", kvn::testing::writeFile(dir.filePath("long.png"), kvnPngClaiming(100000, 1)), 4096,
     QSize(0, 0), "the picture of 100000 x 1 pixels is larger than 65535 pixels on a side"},
    {"no picture", kvn::testing::writeFile(dir.filePath("text.png"), "not a picture"), 4096, QSize(0, 0), "Unsupported"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    QString error;
    const QImage image = kvnReadBoundedImage(row.path, row.maxSide, &error);
    EXPECT_EQ(image.size(), row.size);
    if (image.isNull())
      EXPECT_TRUE(error.startsWith(QLatin1String(row.reason), Qt::CaseInsensitive)) << error.toStdString();
    else
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  }
}

TEST(BoundedImage, PicturesHeldInMemoryOrInAStreamAreBoundAlike)
{
  QImage wide(600, 30, QImage::Format_ARGB32);
  wide.fill(QColor(10, 20, 30, 40));
  QString error;
  EXPECT_EQ(kvnReadBoundedImageData(encodedImage(wide, "JPEG"), 300, &error).size(), QSize(300, 15));
  EXPECT_EQ(kvnReadBoundedImageData(encodedImage(wide, "PNG"), 1000, &error, "PNG").size(), QSize(600, 30));
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_TRUE(kvnReadBoundedImageData(kvnPngClaiming(100000, 100000), 512, &error).isNull());
  EXPECT_EQ(error, QStringLiteral("the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side"));

  // Two pictures one after the other in a stream: each read from where the last ended.
  QByteArray both = encodedImage(wide, "PNG") + encodedImage(QImage(7, 5, QImage::Format_RGB32), "PNG");
  QBuffer buffer(&both);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_EQ(kvnReadBoundedImage(&buffer, 1000, &error, "PNG").size(), QSize(600, 30));
  EXPECT_EQ(kvnReadBoundedImage(&buffer, 1000, &error, "PNG").size(), QSize(7, 5));
}

TEST(BoundedImage, AFittedPictureTakesTheBoxLargerOrSmaller)
{
  QTemporaryDir dir;
  QImage wide(600, 30, QImage::Format_RGB32);
  wide.fill(Qt::red);
  const QString path = kvn::testing::writeFile(dir.filePath("wide.png"), encodedImage(wide, "PNG"));
  EXPECT_EQ(kvnReadBoundedImageFitted(path, QSize(120, 64)).size(), QSize(120, 6));
  EXPECT_EQ(kvnReadBoundedImageFitted(path, QSize(1200, 1200)).size(), QSize(1200, 60));
  QString error;
  const QString huge = kvn::testing::writeFile(dir.filePath("huge.png"), kvnPngClaiming(23000, 23000));
  EXPECT_TRUE(kvnReadBoundedImageFitted(huge, QSize(128, 128), &error).isNull());
  EXPECT_EQ(error, QStringLiteral("the picture of 23000 x 23000 pixels is larger than the 67108864 pixels read whole"));
}

TEST(BoundedImage, TheSizeAloneTakesOnlyTheSideBoundAndACallerMayBoundThePixels)
{
  QTemporaryDir dir;
  QString error;
  // Nothing is decoded: an aerial of tens of thousands of pixels on a side has its size.
  EXPECT_EQ(kvnReadBoundedImageSize(kvn::testing::writeFile(dir.filePath("aerial.png"), kvnPngClaiming(30000, 20000)), &error),
            QSize(30000, 20000));
  EXPECT_FALSE(
    kvnReadBoundedImageSize(kvn::testing::writeFile(dir.filePath("huge.png"), kvnPngClaiming(100000, 100000)), &error)
      .isValid());
  EXPECT_EQ(error, QStringLiteral("the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side"));
  // A caller keeping the size alone may lift the side bound; what a picture holds stays bound.
  EXPECT_EQ(kvnReadBoundedImageSize(dir.filePath("huge.png"), &error, kvnAnyImageSide), QSize(100000, 100000));
  const QString holding =
    kvn::testing::writeFile(dir.filePath("holding.svg"), kvnSvgLinking(kvnDataUri(kvnPngClaiming(30000, 30000))));
  EXPECT_FALSE(kvnReadBoundedImageSize(holding, &error, kvnAnyImageSide).isValid());
  EXPECT_EQ(error, QStringLiteral("the picture of 30000 x 30000 pixels that it holds is larger than the 67108864 pixels "
                                  "read whole"));
  EXPECT_FALSE(kvnReadBoundedImageSize(kvn::testing::writeFile(dir.filePath("text.png"), "not a picture"), &error).isValid());
  EXPECT_FALSE(error.isEmpty());

  QImage wide(600, 30, QImage::Format_RGB32);
  wide.fill(Qt::red);
  const QString path = kvn::testing::writeFile(dir.filePath("wide.png"), encodedImage(wide, "PNG"));
  EXPECT_EQ(kvnReadBoundedImage(path, 600, &error, 18000).size(), QSize(600, 30));
  EXPECT_TRUE(kvnReadBoundedImageFitted(path, QSize(60, 60), &error, 17999).isNull());
  EXPECT_EQ(error, QStringLiteral("the picture of 600 x 30 pixels is larger than the 17999 pixels allowed"));
  // A box taller than the picture fits it to the box's width.
  EXPECT_EQ(kvnReadBoundedImageFitted(path, QSize(60, kvnMaxImageSide)).size(), QSize(60, 3));
}

// A path that names no regular file is refused before it is opened (a FIFO
// would block the header read for good); a progressive JPEG is counted whole,
// at whatever scale it is read, since its decoder keeps every coefficient.
TEST(BoundedImage, NoRegularFileAndAProgressiveJpegBeyondTheBoundAreRefused)
{
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe.png");
  kvn::testing::withFifo(fifo, encodedImage(QImage(4, 4, QImage::Format_RGB32), "PNG"), [&]() {
    QString error;
    EXPECT_FALSE(kvnReadBoundedImageSize(fifo, &error).isValid());
    EXPECT_EQ(error, QStringLiteral("it is not a regular file"));
    error.clear();
    EXPECT_TRUE(kvnReadBoundedImage(fifo, 64, &error).isNull());
    EXPECT_EQ(error, QStringLiteral("it is not a regular file"));
    error.clear();
    EXPECT_TRUE(kvnReadBoundedImageFitted(fifo, QSize(64, 64), &error).isNull());
    EXPECT_EQ(error, QStringLiteral("it is not a regular file"));
  });

  const QByteArray claimed = kvnProgressiveJpegClaiming(30000, 30000);
  ASSERT_FALSE(claimed.isEmpty());
  const QString path = kvn::testing::writeFile(dir.filePath("prog.jpg"), claimed);
  const char* const reason = "the picture of 30000 x 30000 pixels is larger than the 67108864 pixels read whole";
  QString error;
  EXPECT_TRUE(kvnReadBoundedImage(path, 1024, &error).isNull());
  EXPECT_EQ(error, QLatin1String(reason));
  error.clear();
  EXPECT_TRUE(kvnReadBoundedImageData(claimed, 1024, &error).isNull());
  EXPECT_EQ(error, QLatin1String(reason));
  // Its header alone still reads, and a progressive picture within the bound reads.
  EXPECT_EQ(kvnReadBoundedImageSize(path), QSize(30000, 30000));
  const QImage small = kvnReadBoundedImageData(kvnProgressiveJpegClaiming(16, 16), 1024, &error);
  EXPECT_EQ(small.size(), QSize(16, 16)) << error.toStdString();
}

// A picture that holds pictures or names them (an icon's PNG entry, an SVG's
// image inline or in a file beside it, an MNG's image) is read within the
// bound of the pictures it holds, which their decoders decode whole: the
// header of each is read and the picture refused before anything is decoded.
// What holds small pictures reads.
TEST(BoundedImage, PicturesHeldOrNamedByAPictureAreBoundAsPicturesReadWhole)
{
  QTemporaryDir dir;
  const QByteArray huge = kvnPngClaiming(30000, 30000);
  const QByteArray small = encodedImage(QImage(8, 8, QImage::Format_RGB32), "PNG");
  kvn::testing::writeFile(dir.filePath("bomb.png"), huge);
  kvn::testing::writeFile(dir.filePath("small.png"), small);
  kvn::testing::writeFile(dir.filePath("inner.svg"), kvnSvgLinking("bomb.png"));
  // SVGs naming SVGs: deep1 names deep2, ... deep4 names a small PNG.
  for (int level = 1; level <= 4; ++level)
    kvn::testing::writeFile(dir.filePath(QStringLiteral("deep%1.svg").arg(level)),
                            kvnSvgLinking(level < 4 ? QStringLiteral("deep%1.svg").arg(level + 1).toLatin1() : "small.png"));
  const char* const held = "the picture of 30000 x 30000 pixels that it holds is larger than the 67108864 pixels "
                           "read whole";
  struct Row
  {
    const char* name;
    const char* file;
    QByteArray bytes;
    const char* reason; // null: it reads
  } rows[] = {
    {"an icon's PNG entry", "icon.ico", kvnIconHolding(huge), held},
    {"an SVG's inline PNG", "inline.svg", kvnSvgLinking(kvnDataUri(huge)), held},
    {"an SVG naming a PNG beside it", "named.svg", kvnSvgLinking("bomb.png"), held},
    {"an SVG naming one that names a PNG", "outer.svg", kvnSvgLinking("inner.svg"), held},
    {"an MNG's image", "movie.mng", kvnMngHolding(30000, 30000), held},
    {"a small inline PNG", "fine.svg", kvnSvgLinking(kvnDataUri(small)), nullptr},
    {"a small PNG named", "fine-named.svg", kvnSvgLinking("small.png"), nullptr},
    {"an icon's small PNG entry", "fine.ico", kvnIconHolding(small), nullptr},
    {"SVGs naming SVGs three deep", "three.svg", kvnSvgLinking("deep2.svg"), nullptr},
    {"SVGs naming SVGs four deep", "four.svg", kvnSvgLinking("deep1.svg"),
     "it holds pictures that hold pictures more than 4 levels deep"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const QString path = kvn::testing::writeFile(dir.filePath(row.file), row.bytes);
    QString error;
    const QImage image = kvnReadBoundedImage(path, 64, &error);
    if (!row.reason)
    {
      EXPECT_FALSE(image.isNull()) << error.toStdString();
      continue;
    }
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(error.toStdString(), row.reason);
    error.clear();
    EXPECT_TRUE(kvnReadBoundedImageFitted(path, QSize(32, 32), &error).isNull());
    EXPECT_EQ(error.toStdString(), row.reason) << "fitted";
    // Their decoders decode what they hold to tell their size: the size alone is bound alike.
    error.clear();
    EXPECT_FALSE(kvnReadBoundedImageSize(path, &error).isValid());
    EXPECT_EQ(error.toStdString(), row.reason) << "the size alone";
    // Held in memory: a named file is looked for from the current folder alone.
    if (row.bytes.contains("base64") || !row.bytes.contains("svg"))
    {
      error.clear();
      EXPECT_TRUE(kvnReadBoundedImageData(row.bytes, 64, &error).isNull());
      EXPECT_EQ(error.toStdString(), row.reason) << "in memory";
    }
  }

  // A FIFO named by an SVG is refused before it is opened.
  const QString fifo = dir.filePath("pipe.png");
  kvn::testing::withFifo(fifo, small, [&]() {
    const QString path = kvn::testing::writeFile(dir.filePath("pipe.svg"), kvnSvgLinking("pipe.png"));
    QString error;
    EXPECT_TRUE(kvnReadBoundedImage(path, 64, &error).isNull());
    EXPECT_EQ(error, QStringLiteral("it names \"pipe.png\", which is not a regular file"));
  });
}
