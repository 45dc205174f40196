/*
 * Builds a complete ribbon window under the Office 2016 style, grabs it as an image and checks
 * chosen pixels against the colours the style reports. The flow is one sequence: apply the style,
 * fill the window, show it and let events run, grab it, then open the backstage with a click and
 * grab again. The points probed in the second image come from the layout measured for the first,
 * so the window keeps its size between the two grabs. Both images go to a temporary folder that
 * can be kept on request.
 */
#include "RibbonTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <iostream>

using namespace Qtitan;
using ribbontest::colourIcon;

namespace {

// Samples every second pixel in both directions, so a 4 x 4 area at the origin reads the four
// pixels at 0 and 2. The area must lie inside the image. The result is a lower bound on the real
// number of colours, which suits the "more than N" checks below.
int distinctColours(const QImage& image, const QRect& area)
{
  QSet<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2)
      colours.insert(image.pixel(x, y));
  return colours.size();
}

// Mixes large and small buttons, a menu button, a tool bar and a combo box, so that the grabbed
// ribbon has many colours to count.
void fillHomePage(RibbonPage* page)
{
  RibbonGroup* clipboard = page->addGroup(QStringLiteral("Clipboard"));
  auto pasteMenu = new OfficePopupMenu(clipboard);
  pasteMenu->addAction(QStringLiteral("Paste Special"));
  clipboard->addAction(colourIcon(QColor("#c0504d")), QStringLiteral("Paste"), Qt::ToolButtonTextUnderIcon, pasteMenu);
  clipboard->addAction(colourIcon(QColor("#4f81bd")), QStringLiteral("Cut"), Qt::ToolButtonTextBesideIcon);
  clipboard->addAction(colourIcon(QColor("#9bbb59")), QStringLiteral("Copy"), Qt::ToolButtonTextBesideIcon);
  clipboard->addAction(colourIcon(QColor("#8064a2")), QStringLiteral("Format Painter"), Qt::ToolButtonTextBesideIcon);
  clipboard->setOptionButtonVisible(true);

  RibbonGroup* draw = page->addGroup(QStringLiteral("Draw"));
  draw->setContentsMargins(15, 15, 15, 15);
  draw->addAction(colourIcon(QColor("#f79646")), QStringLiteral("Polyline"), Qt::ToolButtonTextUnderIcon);
  draw->addAction(colourIcon(QColor("#4bacc6")), QStringLiteral("Circle Arc"), Qt::ToolButtonTextUnderIcon);
  draw->addSeparator();
  auto tools = new RibbonToolBarControl(draw);
  // Each colour code serves as both the icon's fill and the action's text.
  for (const char* c : {"#1f497d", "#c0504d", "#9bbb59", "#8064a2", "#4bacc6", "#f79646"})
    tools->addAction(colourIcon(QColor(c)), QString::fromLatin1(c));
  draw->addControl(tools);

  RibbonGroup* layers = page->addGroup(QStringLiteral("Layers"));
  auto combo = new QComboBox;
  combo->addItems({QStringLiteral("0"), QStringLiteral("Terrain")});
  layers->addWidget(combo);
  layers->addAction(colourIcon(QColor("#7f7f7f")), QStringLiteral("Layer Properties"), Qt::ToolButtonTextBesideIcon);
}

// A window as a person sees it: ribbon with two pages, a document area, a status bar.
TEST(RibbonScreenshot, MainWindowWithTwoPagesAndABackstage)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Setting KVN_KEEP_IMAGES to any non-empty value leaves the folder on disk, and its path is
  // printed at the end.
  const bool keep = !qEnvironmentVariableIsEmpty("KVN_KEEP_IMAGES");
  dir.setAutoRemove(!keep);

  // The application takes ownership of the style. This pointer stays usable for the colour checks
  // until another style is set on the last line of the test.
  auto style = new Office2016Style;
  QApplication::setStyle(style);

  RibbonMainWindow window;
  window.setWindowTitle(QStringLiteral("Garden - Drawing1"));
  auto status = new RibbonStatusBar;
  status->setObjectName(QStringLiteral("statusBar"));
  status->showMessage(QStringLiteral("Ready"));
  window.setStatusBar(status);
  RibbonBar* bar = window.ribbonBar();
  bar->setFrameThemeEnabled();
  bar->addSystemButton(colourIcon(Qt::white), QStringLiteral("Home"));
  bar->addMenu(QStringLiteral("Options"));
  bar->addAction(colourIcon(QColor("#2b579a")), QStringLiteral("Minimize the Ribbon"), Qt::ToolButtonIconOnly);
  bar->quickAccessBar()->addAction(colourIcon(QColor("#2b579a")), QStringLiteral("Save"));
  bar->quickAccessBar()->addAction(colourIcon(QColor("#c0504d")), QStringLiteral("Undo"));
  bar->quickAccessBar()->setVisible(true);
  fillHomePage(bar->addPage(QStringLiteral("Home")));
  RibbonPage* insert = bar->addPage(QStringLiteral("Insert"));
  insert->addGroup(QStringLiteral("Blocks"))
    ->addAction(colourIcon(QColor("#9bbb59")), QStringLiteral("Insert Block"), Qt::ToolButtonTextUnderIcon);

  auto area = new QMdiArea;
  area->setViewMode(QMdiArea::TabbedView);
  auto document = new QLabel(QStringLiteral("Drawing1"));
  document->setAlignment(Qt::AlignCenter);
  document->setStyleSheet(QStringLiteral("background: #203040; color: white;"));
  // Maximized, so that the label fills the document area and its background can be found at a
  // known point.
  area->addSubWindow(document)->showMaximized();
  window.setCentralWidget(area);

  auto backstage = new RibbonBackstageView(bar);
  backstage->setParent(&window);
  bar->systemButton()->setBackstage(backstage);
  auto homePage = new RibbonBackstagePage(backstage);
  homePage->setWindowTitle(QStringLiteral("Home"));
  auto pageLayout = new QVBoxLayout(homePage);
  pageLayout->addWidget(new QLabel(QStringLiteral("<h2>Current project</h2>")));
  pageLayout->addWidget(new RibbonBackstageSeparator(Qt::Horizontal));
  pageLayout->addStretch(1);
  auto newPage = new RibbonBackstagePage(backstage);
  newPage->setWindowTitle(QStringLiteral("New"));
  backstage->addPage(homePage);
  backstage->addPage(newPage);
  backstage->addSeparator();
  backstage->addAction(colourIcon(Qt::white), QStringLiteral("Exit"));

  window.resize(1000, 640);
  window.show();
  // Layout and first painting happen in the event loop, and the positions read below depend on
  // them.
  QApplication::processEvents();

  const QImage ribbonShot = window.grab().toImage();
  ASSERT_FALSE(ribbonShot.isNull());
  EXPECT_TRUE(ribbonShot.save(dir.filePath(QStringLiteral("ribbon.png"))));
  const QRect ribbonRect(QPoint(0, 0), bar->size());
  // A ribbon that painted only its background and a few frames would stay at or below 20 colours.
  EXPECT_GT(distinctColours(ribbonShot, ribbonRect), 20);
  // The document area shows below the ribbon.
  const QPoint docCentre = document->mapTo(&window, document->rect().center());
  EXPECT_GT(docCentre.y(), bar->height());
  // Probes 20 pixels below the centre, because the centre itself is covered by the label's text.
  EXPECT_EQ(QColor(ribbonShot.pixel(docCentre + QPoint(0, 20))), QColor("#203040"));
  // The system button and the current tab stand out from the tab row.
  const QPoint systemCorner = bar->systemButton()->mapTo(&window, QPoint(3, 3));
  // Halfway along the bar and at the height of the system button's probe point, where the row is
  // expected to hold neither tab nor button.
  const QPoint emptyRow(bar->width() / 2, systemCorner.y());
  const QColor row(ribbonShot.pixel(emptyRow));
  EXPECT_EQ(row, style->themeColors().tabRow);
  EXPECT_NE(QColor(ribbonShot.pixel(systemCorner)), row);
  QTabBar* tabs = bar->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  // Asserted rather than expected, because the checks below ask for the rectangles of tabs 0 and
  // 1.
  ASSERT_EQ(tabs->count(), 2);
  // Both tabs fit: tabs added while the window was hidden are measured too.
  EXPECT_LE(tabs->tabRect(1).right(), tabs->width());
  // The offset moves the probe from the tab's corner, past its border, into its fill.
  const QPoint currentTab = tabs->mapTo(&window, tabs->tabRect(0).topLeft() + QPoint(3, 6));
  EXPECT_EQ(QColor(ribbonShot.pixel(currentTab)), style->themeColors().page);

  bar->systemButton()->click();
  // Lets the backstage lay itself out and paint before the second grab.
  QApplication::processEvents();
  const QImage backstageShot = window.grab().toImage();
  EXPECT_TRUE(backstageShot.save(dir.filePath(QStringLiteral("backstage.png"))));
  // The command bar covers the left edge, the page the document.
  EXPECT_EQ(QColor(backstageShot.pixel(20, window.height() - 20)), style->themeColors().accent);
  // Same point as in the first image, so a changed colour shows that the backstage covers the
  // document.
  EXPECT_NE(QColor(backstageShot.pixel(docCentre + QPoint(0, 20))), QColor("#203040"));
  EXPECT_GT(distinctColours(backstageShot, QRect(0, 0, 180, 200)), 3);
  if (keep)
    std::cout << "ribbon images kept in " << QDir::toNativeSeparators(dir.path()).toStdString() << std::endl;

  window.close();
  // Replacing the application style deletes the Office one, so nothing after this line may use the
  // pointer. Later tests in the process start from a plain style.
  QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace
