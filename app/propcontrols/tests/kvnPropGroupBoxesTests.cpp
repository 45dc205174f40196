// The boxes of property pages, the tool panel that wraps its items, and the
// visibility manager of one page build.
#include "kvnPropGroupBoxes.h"
#include "OdqPropertyModel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QImage>
#include <QPalette>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The rows differ in which options they set and in how the value is spelled, so the tests can tell
// an option that ignores case from one that needs an exact match. "Plain" sets none and shows the
// defaults.
const char* const kRows = R"(<Properties>
  <Property Path="" Name="Plain" Type="category"/>
  <Property Path="" Name="Open" Type="category" expanded="True"/>
  <Property Path="" Name="Upper" Type="category" expanded="TRUE"/>
  <Property Path="" Name="Yes" Type="category" expanded="yes"/>
  <Property Path="" Name="Scroll" Type="category" scrollable="true"/>
  <Property Path="" Name="ScrollCap" Type="category" scrollable="True" autoclose_siblings="TRUE"/>
  <Property Path="" Name="Accordion" Type="category" autoclose_siblings="true"/>
</Properties>)";

class GroupBoxTest : public ::testing::Test
{
protected:
  // A fatal failure here keeps the test body from running, so no test works with rows that did not
  // load.
  void SetUp() override
  {
    m_model.setScrollArea(&m_area);
    ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kRows)));
  }
  // The rows have an empty Path, so the Name alone is the path to look up.
  QModelIndex row(const char* name) { return m_model.indexForPath(QLatin1String(name)); }

  // Declared before the model, so it is destroyed after the model that was given its pointer. It
  // also becomes the parent of the boxes made in the tests.
  QWidget m_area;
  OdqPropertyModel m_model;
};

TEST_F(GroupBoxTest, ContainersOfEachKind)
{
  // A left of -1 means the margins are not checked for that case.
  struct Case
  {
    const char* layout;
    bool collapsible;
    bool indent;
    const char* title;
    const char* boxClass;
    bool horizontal;
    int left;
  } cases[] = {
    {"horizontal", false, false, "Edging", "QGroupBox", true, -1},
    {"", false, true, "", "PlainGroupBox", false, 3},
    {"vertical", false, false, "", "PlainGroupBox", false, 0},
    {"", true, true, "Width", "CollapsableGroupBox", false, 3},
    {"Hor", true, false, "Width", "CollapsableGroupBox", true, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.boxClass);
    const auto made = makeGroupContainer(QLatin1String(c.layout), c.collapsible, row("Plain"), &m_model, c.indent,
                                         QLatin1String(c.title));
    ASSERT_TRUE(made.first && made.second);
    // The box is also a child of m_area. Deleting it at the end of each pass takes it out of the
    // parent's children, so it is not deleted a second time with m_area.
    std::unique_ptr<QGroupBox> box(made.second);
    EXPECT_STREQ(box->metaObject()->className(), c.boxClass);
    EXPECT_EQ(box->parentWidget(), &m_area);
    EXPECT_EQ(made.first->direction() == QBoxLayout::LeftToRight, c.horizontal);
    // The indent flag decides the left margin, 3 with it and 0 without, while the top margin is 3
    // either way. The case "Width" with indent expects (3, 3, 0, 0), the "Hor" case (0, 3, 0, 0).
    if (c.left >= 0)
    {
      EXPECT_EQ(made.first->contentsMargins(), QMargins(c.left, 3, 0, 0));
    }
    // Callers fill the returned layout. In a collapsing box that is the layout of the content, in
    // the others the layout of the box itself.
    if (auto* collapsable = qobject_cast<CollapsableGroupBox*>(box.get()))
      EXPECT_EQ(collapsable->contentLayout(), made.first);
    else
      EXPECT_EQ(box->layout(), made.first);
  }

  // A given layout becomes the layout of a box that does not collapse.
  auto* given = new QHBoxLayout;
  // Once installed, the layout belongs to the box and goes with it, so the test does not delete
  // it.
  const auto made = makeGroupContainer(QString(), false, row("Plain"), &m_model, false, QStringLiteral("T"), given);
  std::unique_ptr<QGroupBox> box(made.second);
  EXPECT_EQ(box->layout(), given);
  EXPECT_EQ(made.first, given);
}

TEST_F(GroupBoxTest, TheExpandedOptionAndTheScrollableBox)
{
  // A row without the option opens, and "True" and "TRUE" open too. A value that is present but is
  // not a spelling of true, such as "yes", closes the box.
  struct Case
  {
    const char* row;
    bool expanded;
  } cases[] = {{"Plain", true}, {"Open", true}, {"Upper", true}, {"Yes", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.row);
    const auto made = makeGroupContainer(QString(), true, row(c.row), &m_model, false, QStringLiteral("T"));
    std::unique_ptr<QGroupBox> box(made.second);
    auto* collapsable = qobject_cast<CollapsableGroupBox*>(box.get());
    ASSERT_TRUE(collapsable);
    EXPECT_EQ(collapsable->isMaximized(), c.expanded);
    // The box is never shown, so isVisible() would be false in both states. isVisibleTo() tells
    // whether the content would appear if the box did.
    EXPECT_EQ(collapsable->contentWidget()->isVisibleTo(collapsable), c.expanded);
    EXPECT_EQ(collapsable->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // The arrow toggles it.
    collapsable->toggleButton()->click();
    EXPECT_EQ(collapsable->isMaximized(), !c.expanded);
  }
  const auto made = makeGroupContainer(QString(), true, row("Scroll"), &m_model, false, QStringLiteral("T"));
  std::unique_ptr<QGroupBox> box(made.second);
  auto* collapsable = qobject_cast<CollapsableGroupBox*>(box.get());
  // The scroll area is null for rows that are not scrollable, so both pointers must hold before
  // the lines below use them.
  ASSERT_TRUE(collapsable && collapsable->scrollArea());
  EXPECT_EQ(collapsable->scrollArea()->minimumHeight(), 500);
  EXPECT_EQ(collapsable->contentLayout(), made.first);
  // The returned layout has to sit on the widget inside the scroll area, or rows added to it would
  // not scroll.
  EXPECT_EQ(made.first->parentWidget(), collapsable->scrollContent());

  // "scrollable" and "autoclose_siblings" hold only as the exact "true".
  const struct
  {
    const char* row;
    bool scrolls, closesSiblings;
  } flags[] = {{"Scroll", true, false}, {"ScrollCap", false, false}, {"Accordion", false, true}};
  for (const auto& f : flags)
  {
    SCOPED_TRACE(f.row);
    const auto flagged = makeGroupContainer(QString(), true, row(f.row), &m_model, false, QStringLiteral("T"));
    std::unique_ptr<QGroupBox> flaggedBox(flagged.second);
    auto* c = qobject_cast<CollapsableGroupBox*>(flaggedBox.get());
    ASSERT_TRUE(c);
    // "ScrollCap" spells its options "True" and "TRUE" and gets neither, although the same
    // spellings do open a box through "expanded".
    EXPECT_EQ(c->scrollArea() != nullptr, f.scrolls);
    EXPECT_EQ(c->closesSiblings(), f.closesSiblings);
  }
}

TEST(CollapsableGroupBoxTest, BoxesThatCloseSiblingsActAsAnAccordion)
{
  QWidget parent;
  auto* a = new CollapsableGroupBox(false, true, &parent);
  auto* b = new CollapsableGroupBox(false, true, &parent);
  auto* c = new CollapsableGroupBox(false, true, &parent);
  // Nothing in the test opens this box, yet it is expected open, so a new box starts open. That b
  // and c are closed below is therefore the work of opening a.
  auto* free = new CollapsableGroupBox(false, false, &parent);
  a->setMaximized(true);
  EXPECT_TRUE(a->isMaximized());
  EXPECT_FALSE(b->isMaximized());
  EXPECT_FALSE(c->isMaximized());
  EXPECT_TRUE(free->isMaximized()) << "a box without the flag keeps its state";
  c->toggleButton()->click();
  EXPECT_FALSE(a->isMaximized());
  EXPECT_TRUE(c->isMaximized());
  EXPECT_TRUE(free->isMaximized());
  // Closing a box must not disturb the open one in the accordion.
  free->setExpanded(false);
  EXPECT_TRUE(c->isMaximized());
}

// The topmost pixel of the pen's colour in a column, -1 for none.
int topmost(const QImage& image, int x, QRgb colour)
{
  // y grows downwards, so the first match is the highest one. The colour must match exactly, so
  // blended edge pixels do not count, and x must lie inside the image.
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(x, y) == colour)
      return y;
  return -1;
}

TEST(CollapsableGroupBoxTest, TheArrowsPointUpWhenOpenAndDownWhenClosed)
{
  const QRgb pen = QApplication::palette().color(QPalette::Text).rgb();
  const QImage up = collapseArrowPixmap(1).toImage();
  const QImage down = arrowPixmap(-1).toImage();
  ASSERT_EQ(up.size(), QSize(14, 16));
  EXPECT_EQ(up.pixel(0, 0), QColor(Qt::gray).rgb());
  // The tip is the highest point of a chevron pointing up, the lowest of one pointing down.
  EXPECT_LT(topmost(up, 6, pen), topmost(up, 4, pen));
  // Column 6 lies near the middle of the 14 pixel width and column 4 on the flank. A larger y is
  // lower, so the comparison turns round for the arrow that points down.
  EXPECT_GT(topmost(down, 6, pen), topmost(down, 4, pen));
  EXPECT_NE(up, down);
}

TEST(CollapsableGroupBoxTest, TheHeaderIsAGrayBandWithABlackTitle)
{
  CollapsableGroupBox box(false, false);
  box.setTitle(QStringLiteral("Edging"));
  box.resize(200, 80);
  // grab() renders the box and its children without showing it.
  const QImage image = box.grab().toImage();
  // x = 120 lies right of the columns searched for the title and left of the button at 180, so
  // only the band is there.
  EXPECT_EQ(image.pixel(120, 3), QColor(Qt::gray).rgb());
  // Qt::gray has a qGray of about 160, far above the threshold of 60, so the bare band adds
  // nothing to the count.
  int dark = 0;
  for (int y = 4; y < 16; ++y)
    for (int x = 5; x < 60; ++x)
      if (qGray(image.pixel(x, y)) < 60)
        ++dark;
  EXPECT_GT(dark, 10) << "the title is drawn over the band";
  // The button keeps to the right edge: 200 - 20 = 180.
  EXPECT_EQ(box.toggleButton()->geometry(), QRect(180, -2, 20, 20));
}

// ---- The tool panel

QWidget* fixedItem(kvnSmartToolbar& bar, int width = 50)
{
  // The bar owns the item from the start, but it enters the layout only when the caller passes it
  // to addItem().
  auto* item = new QWidget(&bar);
  item->setFixedSize(width, 20);
  return item;
}

QPoint cellOf(kvnSmartToolbar& bar, QWidget* widget)
{
  // indexOf() gives -1 for a widget outside the grid. The (-1, -1) returned then equals no
  // expected cell.
  const int at = bar.grid()->indexOf(widget);
  if (at < 0)
    return QPoint(-1, -1);
  int row, column, rowSpan, columnSpan;
  bar.grid()->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
  return QPoint(column, row);
}

TEST(SmartToolbarTest, ItemsFlowIntoRowsAndWrap)
{
  // Items are 50 wide. At 200 three take 150 and the fourth wraps, since four would need the full
  // 200 with no room for gaps. At 120 two fit. A width of 10 is raised to 40, still less than one
  // item, so each gets its own row. Fillers take cells as well: a lone right-aligned item lands in
  // column 1, and a left-aligned last item in column 2 after an item in column 0.
  struct Case
  {
    const char* what;
    int width;
    QList<Qt::Alignment> alignments;
    QList<QPoint> cells; // (column, row) of each item
    int spacers;
  } cases[] = {
    {"three fit, the fourth wraps", 200, {Qt::AlignJustify, Qt::AlignJustify, Qt::AlignJustify, Qt::AlignJustify},
     {{0, 0}, {1, 0}, {2, 0}, {0, 1}}, 0},
    {"narrower than the floor of 40", 10, {Qt::AlignJustify, Qt::AlignJustify}, {{0, 0}, {0, 1}}, 0},
    {"one right-aligned item", 200, {Qt::AlignRight}, {{1, 0}}, 1},
    {"a left-aligned last item that fits", 200, {Qt::AlignJustify, Qt::AlignLeft}, {{0, 0}, {2, 0}}, 1},
    {"a left-aligned item that wraps", 120, {Qt::AlignJustify, Qt::AlignJustify, Qt::AlignLeft},
     {{0, 0}, {1, 0}, {0, 1}}, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    kvnSmartToolbar bar(QStringLiteral("Edging"));
    bar.resize(c.width, 60);
    QList<QWidget*> items;
    for (Qt::Alignment alignment : c.alignments)
    {
      items << fixedItem(bar);
      bar.addItem(items.last(), alignment);
    }
    // Qt holds back the resize event of a hidden widget until it is shown, so the test asks for
    // the layout itself.
    bar.relayout();
    for (int i = 0; i < items.size(); ++i)
      EXPECT_EQ(cellOf(bar, items.at(i)), c.cells.at(i)) << "item " << i;
    EXPECT_EQ(bar.spacerCount(), c.spacers);
  }
}

TEST(SmartToolbarTest, TheItemAreaIsCappedByItsRows)
{
  kvnSmartToolbar empty;
  empty.resize(200, 60);
  empty.relayout();
  EXPECT_EQ(empty.itemArea()->maximumHeight(), QWIDGETSIZE_MAX) << "no items, no cap";

  kvnSmartToolbar bar;
  bar.resize(200, 60);
  for (int i = 0; i < 3; ++i)
    bar.addItem(fixedItem(bar), Qt::AlignJustify);
  bar.relayout();
  // The items are 20 high, but the row counts as 23.
  EXPECT_EQ(bar.itemArea()->maximumHeight(), 23 + 2) << "one row is at least 23 pixels thick";
  bar.addItem(fixedItem(bar), Qt::AlignJustify);
  bar.relayout();
  // The fourth item starts a second row, so the cap must grow past 46.
  EXPECT_GT(bar.itemArea()->maximumHeight(), 2 * 23);

  // Four items of height 20 do not fit in one column of a bar 50 high, so the width cap must
  // exceed the 50 of a single item.
  bar.setMode(2);
  bar.resize(60, 50);
  bar.relayout();
  EXPECT_GT(bar.itemArea()->maximumWidth(), 50) << "vertical: the cap is a width";
}

TEST(SmartToolbarTest, ResizingReusesItsFillersAndClearingKeepsTheWidgets)
{
  kvnSmartToolbar bar;
  QList<QWidget*> items;
  for (int i = 0; i < 6; ++i)
  {
    items << fixedItem(bar);
    // Mixed alignments make the layout need fillers.
    bar.addItem(items.last(), i == 0 ? Qt::AlignRight : Qt::AlignLeft);
  }
  bar.resize(400, 60);
  bar.relayout();
  // The count at width 400 is the baseline. The sweep lays the bar out at 63 widths from 60 to
  // 494, and fillers created anew each time would raise the count.
  const int children = bar.itemArea()->findChildren<QWidget*>().size();
  for (int width = 60; width < 500; width += 7)
  {
    bar.resize(width, 60);
    bar.relayout();
  }
  // The same width as for the baseline, because the number of fillers may depend on the width.
  bar.resize(400, 60);
  bar.relayout();
  EXPECT_EQ(bar.itemArea()->findChildren<QWidget*>().size(), children);

  bar.clearItems();
  EXPECT_EQ(bar.itemCount(), 0);
  EXPECT_EQ(bar.grid()->count(), 0);
  // Clearing drops the items from the grid without deleting them, so the pointers are still valid
  // here.
  for (QWidget* item : items)
    EXPECT_TRUE(bar.isAncestorOf(item)) << "the widgets stay";
  // Icon sizes reach the buttons.
  auto* button = new QToolButton(&bar);
  bar.addItem(button, Qt::AlignJustify);
  // Set after the button was added, so the size has to reach items already in the bar.
  bar.setIconSize(QSize(24, 24));
  EXPECT_EQ(button->iconSize(), QSize(24, 24));
}

// ---- The visibility manager

TEST(VisibilityManagerTest, TheLastWordCountsAndIsAppliedAtTheEnd)
{
  QWidget parent;
  auto* shown = new QWidget(&parent);
  auto* hidden = new QWidget(&parent);
  auto* gone = new QWidget(&parent);
  shown->hide();
  {
    // The inner block limits the manager's life. Its destructor applies the marks, so the checks
    // after the block see the result.
    kvnIPropVisibilityManager manager;
    manager.setHidden(shown, true);
    manager.setHidden(shown, false);
    manager.setWidgetVisible(hidden, true);
    // The flag means the opposite of the one of setHidden(): false hides here.
    manager.setWidgetVisible(hidden, false);
    manager.setHidden(gone, false);
    EXPECT_TRUE(shown->isHidden()) << "nothing changes before the end";
    EXPECT_TRUE(manager.isMarkedShown(shown));
    EXPECT_TRUE(manager.isMarkedHidden(hidden));
    // A marked widget may die before the manager does. Its mark must lapse, or the end of the
    // block would touch a deleted widget.
    delete gone;
    EXPECT_FALSE(manager.isMarkedShown(gone));
  }
  // isHidden() reads the widget's own state and not whether it is on screen, so it works under a
  // parent that is never shown.
  EXPECT_FALSE(shown->isHidden());
  EXPECT_TRUE(hidden->isHidden());
}

} // namespace

namespace {

TEST(PropPageInterfaces, TheBoxesToolbarAndManagerHaveNoSignalsOrSlotsOfTheirOwn)
{
  for (const QMetaObject* meta : {&CollapsableGroupBox::staticMetaObject, &PlainGroupBox::staticMetaObject,
                                  &kvnSmartToolbar::staticMetaObject, &kvnIPropVisibilityManager::staticMetaObject})
  {
    SCOPED_TRACE(meta->className());
    // methodCount() includes inherited methods and methodOffset() is the number of those, so equal
    // values mean the class adds none.
    EXPECT_EQ(meta->methodCount(), meta->methodOffset());
  }
  // Without Q_OBJECT a class would share the meta-object of its base, and superClass() would name
  // the class one step further up.
  EXPECT_STREQ(CollapsableGroupBox::staticMetaObject.superClass()->className(), "QGroupBox");
  EXPECT_STREQ(kvnSmartToolbar::staticMetaObject.superClass()->className(), "QWidget");
  EXPECT_STREQ(kvnIPropVisibilityManager::staticMetaObject.superClass()->className(), "QObject");
}

} // namespace
