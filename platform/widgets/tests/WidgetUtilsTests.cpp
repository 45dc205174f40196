// Window placement and icon tinting.
#include "WidgetUtils.h"
#include "Z3UGraphicUtils.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace z3uUi;

TEST(WidgetUtils, rectanglesMoveOntoTheAreaTheyOverlapMost)
{
  // Two screens side by side, the second one taller: x runs from 0 to 999 on the first and from
  // 1000 to 2599 on the second.
  const QVector<QRect> areas = {QRect(0, 0, 1000, 800), QRect(1000, 0, 1600, 1200)};
  struct Case
  {
    const char* what;
    QRect in;
    QRect out;
  };
  // In the third row the overlap lies on the second area, so x moves up to 1000 and y back to 1200
  // - 200 = 1000. The fourth overlaps nothing and goes to the nearest area, at 2600 - 200 = 2400.
  const Case cases[] = {
    {"inside stays", QRect(100, 100, 200, 100), QRect(100, 100, 200, 100)},
    {"off the left and top", QRect(-150, -50, 200, 100), QRect(0, 0, 200, 100)},
    {"mostly on the second, off its bottom", QRect(900, 1150, 400, 200), QRect(1000, 1000, 400, 200)},
    {"off the right of everything", QRect(3000, 100, 200, 100), QRect(2400, 100, 200, 100)},
    {"larger than its area keeps the corner on it", QRect(-20, 10, 1200, 900), QRect(0, 0, 1200, 900)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WidgetUtils::fitIntoAreas(c.in, areas), c.out);
  }
}

TEST(WidgetUtils, fixWindowPositionPullsAWindowBackOnScreen)
{
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget window;
  // The window ends 300 pixels left of and 300 above the available area, so no part of it is on
  // this screen.
  window.setGeometry(screen.left() - 500, screen.top() - 400, 200, 100);
  WidgetUtils::fixWindowPosition(&window);
  EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().x() << "," << window.frameGeometry().y();
  EXPECT_EQ(window.size(), QSize(200, 100));
}

TEST(Z3UGraphicUtils, styledIconIsTintedAndKeepsTransparency)
{
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 255, 255, 255));
  image.setPixel(1, 0, qRgba(0, 0, 0, 0));
  const QString path = QDir(kvn::testing::currentHome()->path()).filePath("icon.png");
  ASSERT_TRUE(image.save(path));

  const QIcon icon = Z3UGraphicUtils::getStyledIcon(path, Qt::black, 0.75);
  ASSERT_FALSE(icon.isNull());
  // Asking for the image's own size avoids scaling, which could blend the two pixels.
  const QImage tinted = icon.pixmap(QSize(2, 1)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(tinted.size(), QSize(2, 1));
  // 255 moved three quarters of the way to 0 is 63.75, rounded to 64.
  EXPECT_EQ(tinted.pixel(0, 0), qRgba(64, 64, 64, 255));
  // Alpha alone is compared, because a fully transparent pixel may lose its colour in the pixmap.
  EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 0);

  EXPECT_EQ(Z3UGraphicUtils::tintImage(image, Qt::red, 0.0).pixel(0, 0), image.pixel(0, 0));
  EXPECT_EQ(Z3UGraphicUtils::tintImage(image, Qt::red, 1.0).pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_TRUE(Z3UGraphicUtils::getStyledIcon(path + ".missing", Qt::black, 0.75).isNull());
}
