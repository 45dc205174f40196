// On a real X server: the main window's backstage over the window, and a
// property dialog with a collapsible box and a tool panel that wraps. The
// screenshots come from the server: what a person sees.
#include "kvnBackstageView.h"

#include "IqPropControl.h"
#include "OdqPropColorControls.h"
#include "OdqPropPaletteView.h"
#include "OdqPropertyDialog.h"
#include "OdqPropertyModel.h"
#include "ColorSelectorButton.h"
#include "QtitanRibbon.h"
#include "kvnPropGroupBoxes.h"

#include "kvnImageChecks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Shows the widget, waits up to 5 seconds for its window to be exposed, then lets events run for
// another 400 ms. On a window already shown it serves as a wait for repaints, which is how the
// tests use it after each change. The result is false when the window was never exposed.
bool settle(QWidget* widget)
{
  widget->show();
  QElapsedTimer timer;
  timer.start();
  // windowHandle() is null until the native window exists, so it is tested before isExposed().
  while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Exposure only says that the window may be drawn. Layouts, paint events and short timers still
  // need this time before a screenshot shows them.
  QElapsedTimer rest;
  rest.start();
  while (rest.elapsed() < 400)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return widget->windowHandle() && widget->windowHandle()->isExposed();
}

// Reads the pixels from the screen instead of having the widget paint itself, so a picture shows
// what is really in front. The window needs a native handle, so settle() has to come first.
QImage shotOf(QWidget* window)
{
  return window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
}

using kvn::testing::colourCount;

class PagesWindowTest : public ::testing::Test
{
protected:
  // A skip in SetUp also keeps the test body from running, so on another platform no test here
  // reaches the screen grabs.
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server (run through run-under-xvfb.sh)";
  }
};

TEST_F(PagesWindowTest, TheBackstageCoversTheWindowWithItsCommandBar)
{
  Qtitan::RibbonMainWindow window;
  window.ribbonBar()->addSystemButton(QStringLiteral("Home"));
  window.ribbonBar()->addPage(QStringLiteral("Draw"));
  window.resize(900, 600);
  // Declared after the window, which becomes its parent on the next line, so it is destroyed first
  // and the window does not delete it a second time.
  kvnBackstageView backstage(window.ribbonBar());
  backstage.setParent(&window);
  ASSERT_TRUE(settle(&window));
  // Taken with the ribbon alone, for the comparison at the end.
  const QImage before = shotOf(&window);
  backstage.open();
  ASSERT_TRUE(settle(&window));
  ASSERT_TRUE(backstage.isVisible());
  const QImage shot = shotOf(&window);
  // Widget coordinates are used as pixel positions below, which holds only while the picture has
  // exactly the window's size.
  ASSERT_EQ(shot.size(), window.size());
  const QRect covered(backstage.mapTo(&window, QPoint(0, 0)), backstage.size());
  // For the 900 x 600 window the backstage has to cover more than 270000 pixels.
  EXPECT_GT(covered.width() * covered.height(), window.width() * window.height() / 2) << "over the window";
  // The command bar at the left edge with its page names.
  const QRect bar(covered.left(), covered.top(), 120, qMin(covered.height(), 200));
  // A plain fill would not reach this count, but the ribbon could, which is why the strip is also
  // compared with the earlier picture.
  EXPECT_GT(colourCount(shot, bar), 3);
  EXPECT_NE(shot.copy(bar), before.copy(bar)) << "the backstage is drawn over what was there";
}

// Each page drawn with its controls: the Home page's name edit, the New
// page's create button and templates browser, the Open page's list and browser.
TEST_F(PagesWindowTest, EachPageShowsItsControls)
{
  Qtitan::RibbonMainWindow window;
  window.ribbonBar()->addSystemButton(QStringLiteral("Home"));
  window.resize(1100, 800);
  kvnBackstageView backstage(window.ribbonBar());
  backstage.setParent(&window);
  backstage.updateCurrentProjectControls();
  ASSERT_TRUE(settle(&window));
  backstage.open();
  // Each page with the controls that have to be visible while it is the active one.
  const struct
  {
    QWidget* page;
    QList<QWidget*> controls;
  } pages[] = {{backstage.homePage, {backstage.newDrawingNameEdit, backstage.projectTitleLabel}},
               {backstage.newPage, {backstage.projectFileControl, backstage.projectTemplatesBrowser}},
               {backstage.openPage, {static_cast<QWidget*>(backstage.recentProjectsList), backstage.projectsBrowser}}};
  for (const auto& p : pages)
  {
    SCOPED_TRACE(p.page->windowTitle().toStdString());
    backstage.setActivePage(p.page);
    // Waits for the page change to be painted, otherwise the picture could still show the previous
    // page.
    ASSERT_TRUE(settle(&window));
    const QImage shot = shotOf(&window);
    const QRect area(p.page->mapTo(&window, QPoint(0, 0)), p.page->size());
    // The page's area is cut to the picture, so parts reaching beyond the window are not read.
    EXPECT_GT(colourCount(shot, area.intersected(shot.rect())), 3) << "the page is drawn";
    for (QWidget* control : p.controls)
    {
      // A control that was not created ends the test here, before it is used.
      ASSERT_TRUE(control);
      EXPECT_TRUE(control->isVisible());
      const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
      // Only the centre has to lie within the page, so a control may reach over the edge by a few
      // pixels.
      EXPECT_TRUE(area.contains(place.center())) << "inside its page";
    }
  }
}

TEST_F(PagesWindowTest, ADialogWithACollapsibleBoxAndAWrappedToolPanel)
{
  // An empty Path puts a property at the top level, and Path="Edging" puts Width inside that
  // category. The eight buttons added below go into Tools the same way.
  QString xml = QStringLiteral(R"(<Properties>
    <Property Path="" Name="Edging" Type="category" VisibleName="Edging"/>
    <Property Path="Edging" Name="Width" Type="string" Value="0.25"/>
    <Property Path="" Name="Tools" Type="toolbar" VisibleName="Tools"/>)");
  for (int i = 0; i < 8; ++i)
    xml += QStringLiteral(R"(<Property Path="Tools" Name="B%1" Type="button" Value="" ButtonText="Button %1"/>)").arg(i);
  xml += QStringLiteral("</Properties>");

  OdqPropertyDialog dialog(nullptr);
  auto* host = new QWidget;
  dialog.addWidget(host, 1);
  OdqPropertyModel model;
  // The model builds its widgets inside host, where they are looked up below by the property's
  // Name as object name.
  model.setScrollArea(host);
  ASSERT_TRUE(model.loadXml(xml));
  model.updateWidgets(QString(), true);
  // Narrow on purpose: eight buttons do not fit in one row at 260 pixels.
  dialog.resize(260, 420);
  ASSERT_TRUE(settle(&dialog));

  auto* box = host->findChild<CollapsableGroupBox*>(QStringLiteral("Edging"));
  ASSERT_TRUE(box);
  auto* tools = host->findChild<kvnSmartToolbar*>(QStringLiteral("Tools"));
  ASSERT_TRUE(tools);
  // The wrapping depends on the panel's width, which is settled only now that the dialog is on the
  // screen.
  tools->relayout();
  int rows = 0;
  for (int i = 0; i < tools->grid()->count(); ++i)
  {
    int row, column, rowSpan, columnSpan;
    tools->grid()->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
    // Rows count from 0, so an item in row 1 makes two rows, the least that passes below.
    rows = qMax(rows, row + 1);
  }
  EXPECT_GT(rows, 1) << "the tool panel wraps onto further rows";

  const QImage shot = shotOf(&dialog);
  const QPoint origin = box->mapTo(&dialog, QPoint(0, 0));
  // Samples the middle of the box three pixels below its top edge. The mask drops the alpha byte,
  // so only red, green and blue are compared.
  EXPECT_EQ(shot.pixel(origin + QPoint(box->width() / 2, 3)) & 0xFFFFFF, QColor(Qt::gray).rgb() & 0xFFFFFF)
    << "the gray title band";
  // The double chevron on the band's right end.
  const QRect chevron(box->toggleButton()->mapTo(&dialog, QPoint(0, 0)), box->toggleButton()->size());
  // The band's own gray has a qGray value of 160 and stays well above the limit of 70, so only the
  // strokes of the chevron are counted.
  int dark = 0;
  for (int y = chevron.top(); y <= chevron.bottom(); ++y)
    for (int x = chevron.left(); x <= chevron.right(); ++x)
      if (shot.rect().contains(x, y) && qGray(shot.pixel(x, y)) < 70)
        ++dark;
  EXPECT_GE(dark, 8);
}

TEST_F(PagesWindowTest, APaletteWithAnOpenColourEditorAndALineEditWithItsUnit)
{
  OdqPropertyModel model{QStringLiteral("Palette")};
  // Accepts each change the editors report and stores nothing.
  model.setSetValueCallback([](OdqPropSourceData*, const QString&, const QString&) { return true; });
  ASSERT_TRUE(model.loadXml(QStringLiteral(R"(<Properties>
    <Property Path="" Name="General" Type="category"/>
    <Property Path="General" Name="Color" Type="odcolor" Value="red"/>
    <Property Path="General" Name="Width" Type="double" Value="2.5" suffix="m"/>
  </Properties>)")));
  // Takes the row found for the property and moves to column 1, the cell with the value, which is
  // what the editors work on.
  auto cell = [&](const char* name) {
    const QModelIndex idx = model.indexForPath(QStringLiteral("General/") + QLatin1String(name));
    return idx.sibling(idx.row(), 1);
  };
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* palette = new OdqPropPaletteView;
  palette->setModel(&model);
  model.setScrollArea(palette);
  palette->expandAll();
  layout->addWidget(palette, 1);
  auto* edit = new OdqPropControlLineEdit;
  edit->setIndex(cell("Width"));
  // Takes the "m" of the property's suffix for an edit that stands outside the palette.
  // suffixRect() is checked for it further down.
  applyUnitSuffix(cell("Width"), edit);
  edit->setValue(QStringLiteral("2.5"));
  edit->setFixedWidth(160);
  layout->addWidget(edit, 0, Qt::AlignTop);
  window.resize(560, 360);
  ASSERT_TRUE(settle(&window));

  // Double-click the colour value as a user does: the selector opens at once.
  palette->setCurrentIndex(cell("Color"));
  palette->edit(cell("Color"));
  ASSERT_TRUE(settle(&window));
  // Item views make their editors children of the viewport, so the search starts there.
  auto* colour = palette->viewport()->findChild<OdqPropControlOdColorEx*>();
  ASSERT_TRUE(colour);
  z3uUi::CadComponents::ColorSelectorPopup* popup = colour->selectorButton()->popup();
  ASSERT_TRUE(popup);
  QElapsedTimer wait;
  wait.start();
  // The popup is a window of its own with its own exposure, so the wait for the main window does
  // not cover it.
  while (!(popup->isVisible() && popup->windowHandle() && popup->windowHandle()->isExposed()) && wait.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(popup->isVisible());
  settle(popup);

  // What the server shows: the popup's swatches at the editor.
  QScreen* screen = window.windowHandle()->screen();
  // The whole screen is taken because a grab of the main window alone need not contain the popup.
  // The rectangles below are therefore in global coordinates.
  const QImage shot = screen->grabWindow(0).toImage();
  const QRect editor(colour->mapToGlobal(QPoint(0, 0)), colour->size());
  const QRect shown(popup->mapToGlobal(QPoint(0, 0)), popup->size());
  EXPECT_LE(qAbs(shown.left() - editor.left()), editor.width()) << "beside the editor, not elsewhere";
  // The popup's top may be off the editor's bottom by the editor's height plus 4: for a height of
  // 20 that is 24 pixels either way.
  EXPECT_LE(qAbs(shown.top() - editor.bottom()), editor.height() + 4) << "right below the editor";
  EXPECT_GT(colourCount(shot, shown.intersected(shot.rect())), 8) << "the swatches are on the screen";

  // The unit's pixels right of the value's.
  const QRect unit = edit->suffixRect();
  ASSERT_TRUE(unit.isValid());
  const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
  // The rightmost dark column left of the unit, with -1 for none. With a unit that starts at x =
  // 140, a dark pixel at x = 30 moves this to 30 and one at x = 142 adds to unitInk.
  int valueInk = -1;
  int unitInk = 0;
  // The margins keep the edit's border out of the count.
  for (int y = 4; y < edit->height() - 4; ++y)
    for (int x = 2; x < edit->width() - 2; ++x)
    {
      // Light pixels are background. Text edges smoothed to a gray of 110 or more are left out
      // too.
      if (qGray(shot.pixel(origin + QPoint(x, y))) >= 110)
        continue;
      if (x < unit.left())
        valueInk = qMax(valueInk, x);
      else if (x <= unit.right())
        ++unitInk;
    }
  EXPECT_GT(valueInk, 0) << "the value is drawn";
  EXPECT_GT(unitInk, 0) << "the unit text is drawn right of it";
  colour->selectorButton()->popup()->close();
}

} // namespace
