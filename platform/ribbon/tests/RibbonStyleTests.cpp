/*
 * Checks the ribbon styles without drawing anything: first each style object alone, theme by
 * theme, then the effect of a style installed on the application. A table drives the first test,
 * giving a factory and the expected number of themes for each style. The last test changes the
 * global application style, so it records the old style's name first and sets it again at the end.
 */
#include "RibbonTestSupport.h"

#include <gtest/gtest.h>

#include <QStyleFactory>

#include <functional>
#include <memory>

using namespace Qtitan;

namespace {

struct StyleCase
{
  const char* name;
  // A factory rather than an instance, so that the test gets a fresh style whose theme is still
  // the initial 0.
  std::function<RibbonStyle*()> make;
  int themes;
};

const StyleCase styleCases[] = {
  {"AdobePhotoshop", [] { return new AdobePhotoshopStyle; }, 4},
  {"Office2007", [] { return new Office2007Style; }, 4},
  {"Office2010", [] { return new Office2010Style; }, 3},
  {"Office2013", [] { return new Office2013Style; }, 3},
  {"Office2016", [] { return new Office2016Style; }, 4},
  {"Windows7Scenic", [] { return new Windows7ScenicStyle; }, 1},
};

TEST(RibbonStyles, EachThemeHasItsOwnPalette)
{
  for (const StyleCase& c : styleCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RibbonStyle> style(c.make());
    EXPECT_EQ(style->themeCount(), c.themes);
    EXPECT_EQ(style->getTheme(), 0);
    // Window colour and tab row colour are compared as a pair: two themes may share one of them,
    // but not both.
    QList<QPair<QRgb, QRgb>> windows;
    for (int theme = 0; theme < c.themes; ++theme) {
      style->setTheme(theme);
      EXPECT_EQ(style->getTheme(), theme);
      const QPalette palette = style->standardPalette();
      EXPECT_NE(palette.color(QPalette::Window), palette.color(QPalette::WindowText));
      windows << qMakePair(palette.color(QPalette::Window).rgb(), style->themeColors().tabRow.rgb());
    }
    for (int i = 0; i < windows.size(); ++i)
      for (int j = i + 1; j < windows.size(); ++j)
        EXPECT_NE(windows[i], windows[j]) << "themes " << i << " and " << j;
    style->setTheme(c.themes);  // out of range: ignored
    style->setTheme(-1);
    // The loop above ended on the last theme, so that one must still be set. For a style with four
    // themes this is 3.
    EXPECT_EQ(style->getTheme(), c.themes - 1);
  }
}

TEST(RibbonStyles, ThemeNumbersAndEnumsAgree)
{
  Office2010Style office2010;
  office2010.setTheme(0);
  EXPECT_EQ(office2010.getTheme(), Office2010Style::Black);
  office2010.setTheme(Office2010Style::Blue);
  EXPECT_EQ(office2010.getTheme(), 1);
  Office2016Style office2016;
  office2016.setTheme(Office2016Style::Black);
  EXPECT_EQ(office2016.getTheme(), 3);
  EXPECT_TRUE(office2016.themeColors().dark);
}

TEST(RibbonStyles, ThemeOfTheApplicationStyleReachesTheWidgetsAndLeavesWithIt)
{
  // Read before the first setStyle, which destroys the style it replaces.
  const QString initial = QApplication::style()->objectName();
  QWidget widget;
  auto style = new Office2016Style;
  QApplication::setStyle(style);
  // Copied before the theme changes, to prove later that the widget's colour really moved.
  const QColor colorful = widget.palette().color(QPalette::Window);
  EXPECT_EQ(colorful, style->standardPalette().color(QPalette::Window));

  int announced = 0;
  QObject::connect(style, &RibbonStyle::themeChanged, [&](int) { ++announced; });
  style->setTheme(Office2016Style::Black);
  // One change of theme must give exactly one signal.
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), style->standardPalette().color(QPalette::Window));
  EXPECT_EQ(widget.palette().color(QPalette::Window), style->standardPalette().color(QPalette::Window));
  EXPECT_NE(widget.palette().color(QPalette::Window), colorful);

  // Back to a plain style: no theme colours stay behind.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // A second Fusion instance serves as the reference. The application owns the first, while this
  // one is deleted by hand.
  QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), fusion->standardPalette().color(QPalette::Window));
  delete fusion;
  if (!initial.isEmpty())
    QApplication::setStyle(initial);
}

} // namespace
