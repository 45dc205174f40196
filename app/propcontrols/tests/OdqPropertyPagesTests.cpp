// Property pages over one small description: categories, a horizontal
// right-aligned category, tool panels with a nested one, a grid, a tree, a
// palette and tabs, rebuilt in place.
#include "OdqPropertyPages.h"
#include "OdqPropControlFactory.h"
#include "IqPropControl.h"
#include "OdqPropPaletteView.h"
#include "OdqPropertyModel.h"
#include "OdqPropTestFiles.h"
#include "kvnPropGroupBoxes.h"

#include "kvnLiveLayouts.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QImage>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds widgets from descriptions in a plain host and checks what OdqPropertyModel keeps,
// replaces or hides when a page is built again. The order is setScrollArea, loadXml, then
// updateWidgets with a page and a force flag. Widgets carry their row's path as object name, which
// is how tests find them. Replaced widgets are deleted through the event loop, so a test sends the
// deferred deletes itself before it checks that they are gone. Later tests cover layouts handed in
// by handle and pictures that appear only while events are processed.
QString page(const QString& extra = QString())
{
  return QStringLiteral(R"(<Properties>
  <Property Path="" Name="Path" Type="category" VisibleName="Path"/>
  <Property Path="Path" Name="Width" Type="double" Value="1.5" Comment="The path's width"/>
  <Property Path="Path" Name="Visible" Type="bool" Value="true"/>
  <Property Path="Path" Name="Bare" Type="string" VisibleName="" Value="no label"/>
  <Property Path="Path" Name="Quiet" Type="string" Value="q" hidden="True"/>
  <Property Path="Path" Name="Gone" Type="string" Value="g" hidden="true"/>
  <Property Path="Path" Name="Holder" Type="string" Value=""/>
  <Property Path="Path/Holder" Name="Inner" Type="string" Value="x"/>
  <Property Path="" Name="Fixed" Type="category" expandable="false" VisibleName="Edging"/>
  <Property Path="Fixed" Name="Kerb" Type="string" Value="stone"/>
  <Property Path="" Name="Right" Type="category" expandable="false" VisibleName="" layout="horizontal" alignment="right"/>
  <Property Path="Right" Name="Ok" Type="button" Value="" ButtonText="Ok"/>
  <Property Path="" Name="Secret" Type="category" hidden="true"/>
  <Property Path="Secret" Name="Key" Type="string" Value="k"/>
  <Property Path="" Name="Tools" Type="toolbar" VisibleName="Tools" alignment="left"/>
  <Property Path="Tools" Name="Go" Type="button" Value="" ButtonText="Go"/>
  <Property Path="Tools" Name="Size" Type="int" Value="3"/>
  <Property Path="Tools" Name="More" Type="toolbar" VisibleName="More"/>
  <Property Path="Tools/More" Name="Deep" Type="string" Value="d"/>
  <Property Path="" Name="Plants" Type="tree"/>
  <Property Path="Plants" Name="Yew" Type="string" Value=""/>
  <Property Path="Plants" Name="Box" Type="string" Value="" IsCurrent="true"/>
  <Property Path="Plants/Box" Name="Dwarf" Type="string" Value=""/>
  <Property Path="" Name="Table" Type="grid"/>
  <Property Path="Table" Name="R1" Type="string" Value="a"/>
  <Property Path="" Name="Pal" Type="palette"/>
  <Property Path="Pal" Name="Cat" Type="category"/>
  <Property Path="Pal/Cat" Name="Leaf" Type="string" Value="l"/>
  <Property Path="" Name="Tabs" Type="tabcontrol"/>
  <Property Path="Tabs" Name="Third" Type="category"/>
  <Property Path="Tabs/Third" Name="T3" Type="string" Value="3"/>
  <Property Path="Tabs" Name="First" Type="category" pageindex="1"/>
  <Property Path="Tabs/First" Name="T1" Type="string" Value="1"/>
  <Property Path="Tabs" Name="Second" Type="category"/>
  <Property Path="Tabs/Second" Name="T2" Type="string" Value="2"/>
  <Property Path="Tabs" Name="Tie" Type="category" pageindex="1"/>
  <Property Path="Tabs/Tie" Name="T4" Type="string" Value="4"/>
)") + extra +
         QStringLiteral("</Properties>");
}

class PropertyPagesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The host is set before the first build, because updateWidgets puts its widgets there.
    m_model.setScrollArea(&m_host);
    m_model.setSetValueCallback([this](OdqPropSourceData*, const QString& path, const QString& value) {
      m_sent << path + QLatin1Char('=') + value;
      return true;
    });
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // host.
    ASSERT_TRUE(m_model.loadXml(page()));
    // The second argument forces the build; without it a page that is already shown is left as it
    // is.
    m_model.updateWidgets(QString(), true);
  }
  // Returns every match and not just the first, so that a test can check for exactly one widget
  // and notice leftovers of an earlier build.
  template <class T> QList<T*> named(const QString& key)
  {
    QList<T*> found;
    for (T* w : m_host.findChildren<T*>(key))
      found << w;
    return found;
  }
  // A row's label and its control share the path as object name. Only the control has a property
  // control behind it, so propControlOf tells the two apart; nullptr means that the row made no
  // control.
  QWidget* control(const QString& key)
  {
    for (QWidget* w : m_host.findChildren<QWidget*>(key))
      if (propControlOf(w))
        return w;
    return nullptr;
  }
  // The counterpart of control(): a label is known by its kvnRowLabel property, because a control
  // may be a QLabel too.
  QLabel* label(const QString& key)
  {
    for (QLabel* l : m_host.findChildren<QLabel*>(key))
      if (l->property("kvnRowLabel").toBool())
        return l;
    return nullptr;
  }

  // Declared before the model, so the model is destroyed first, while its host still exists.
  QWidget m_host;
  OdqPropertyModel m_model;
  QStringList m_sent;
};

TEST_F(PropertyPagesTest, ARebuildKeepsTheControlsAndMakesNewLabels)
{
  // A QPointer becomes null when its object is destroyed, so these two show later which widget
  // survived the rebuilds.
  QPointer<QWidget> width = control(QStringLiteral("Path/Width"));
  QPointer<QLabel> widthLabel = label(QStringLiteral("Path/Width"));
  ASSERT_TRUE(width && widthLabel);
  EXPECT_EQ(widthLabel->text(), QStringLiteral("Width"));
  EXPECT_EQ(widthLabel->toolTip(), QStringLiteral("The path's width"));
  // A category collapses unless its description says expandable="false", so Path gets the
  // collapsible box.
  EXPECT_TRUE(qobject_cast<CollapsableGroupBox*>(named<QGroupBox>(QStringLiteral("Path")).value(0)));

  m_model.updateWidgets(QString(), false);
  EXPECT_TRUE(widthLabel) << "the same page without force is not rebuilt";

  // Three rounds, so that anything left behind by each build shows as a count above one.
  for (int i = 0; i < 3; ++i)
  {
    ASSERT_TRUE(m_model.loadXml(page()));
    m_model.updateWidgets(QString(), true);
  }
  EXPECT_EQ(control(QStringLiteral("Path/Width")), width.data());
  // A page rebuilt from inside its label's own handler (a drop) must not pull
  // the label away under it: old labels go through the event loop.
  ASSERT_TRUE(widthLabel);
  // The old label is hidden at once but still exists, so code that is running inside it can
  // finish.
  EXPECT_TRUE(widthLabel->isHidden());
  EXPECT_NE(label(QStringLiteral("Path/Width")), widthLabel.data());
  // No event loop runs in the test, so the deferred deletes are delivered by hand; nullptr means
  // for all objects.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(widthLabel) << "labels are made anew";
  EXPECT_TRUE(label(QStringLiteral("Path/Width")));
  EXPECT_EQ(named<QLabel>(QStringLiteral("Path/Width")).size(), 1);
  EXPECT_EQ(named<QGroupBox>(QStringLiteral("Fixed")).size(), 1) << "boxes that do not collapse do not pile up";
  EXPECT_EQ(named<QGroupBox>(QStringLiteral("Path")).size(), 1);
  EXPECT_EQ(named<kvnSmartToolbar>(QStringLiteral("Tools")).size(), 1);
  EXPECT_EQ(named<QTabWidget>(QStringLiteral("Tabs")).size(), 1);
  EXPECT_EQ(named<QTreeWidget>(QStringLiteral("Plants")).size(), 1);
  EXPECT_EQ(named<OdqPropPaletteView>(QStringLiteral("Pal")).size(), 1);
  // QTreeWidget is a QTreeView as well, so the search for the base class finds the tree along with
  // the grid and the palette.
  EXPECT_EQ(m_host.findChildren<QTreeView*>().size(), 3) << "tree, grid and palette once each";
}

TEST_F(PropertyPagesTest, RowsLabelsAndHiddenParts)
{
  EXPECT_TRUE(qobject_cast<QCheckBox*>(control(QStringLiteral("Path/Visible"))));
  EXPECT_FALSE(label(QStringLiteral("Path/Visible"))) << "a boolean row has no label";
  QWidget* bare = control(QStringLiteral("Path/Bare"));
  ASSERT_TRUE(bare);
  EXPECT_FALSE(label(QStringLiteral("Path/Bare")));
  auto* box = qobject_cast<CollapsableGroupBox*>(named<QGroupBox>(QStringLiteral("Path")).value(0));
  ASSERT_TRUE(box);
  // indexOf gives -1 for a widget that is not in the layout, so any value from 0 up means that the
  // control sits there directly.
  EXPECT_GE(box->contentLayout()->indexOf(bare), 0) << "a row without a label goes into the page's box itself";

  // isHidden asks for the widget's own state. isVisible would be false for all of them, because
  // the host is never shown.
  EXPECT_FALSE(control(QStringLiteral("Path/Quiet"))->isHidden()) << "only exactly \"true\" hides";
  EXPECT_TRUE(control(QStringLiteral("Path/Gone"))->isHidden());
  EXPECT_TRUE(label(QStringLiteral("Path/Gone"))->isHidden());
  EXPECT_FALSE(control(QStringLiteral("Path/Holder"))) << "a plain row with rows below makes nothing";
  EXPECT_FALSE(control(QStringLiteral("Path/Holder/Inner")));

  QGroupBox* secret = named<QGroupBox>(QStringLiteral("Secret")).value(0);
  ASSERT_TRUE(secret);
  EXPECT_TRUE(secret->isHidden());
  // Key has no hidden attribute of its own; it takes the state from the category Secret above it.
  EXPECT_TRUE(control(QStringLiteral("Secret/Key"))->isHidden()) << "a hidden page builds its rows hidden";

  // The horizontal right-aligned category: one row led by an expanding spacer.
  QGroupBox* right = named<QGroupBox>(QStringLiteral("Right")).value(0);
  // With expandable="false" a category gets the plain box, and its rows go into that box's own
  // layout.
  ASSERT_TRUE(qobject_cast<PlainGroupBox*>(right));
  auto* row = qobject_cast<QBoxLayout*>(right->layout());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->direction(), QBoxLayout::LeftToRight);
  ASSERT_TRUE(row->itemAt(0)->spacerItem());
  EXPECT_TRUE(row->itemAt(0)->spacerItem()->expandingDirections() & Qt::Horizontal);
  // Position 0 belongs to the spacer, so the button has to be at 1 or later. A missing button
  // would give -1 and fail here too.
  EXPECT_GE(row->indexOf(control(QStringLiteral("Right/Ok"))), 1);

  // An edit goes to the source.
  auto* edit = m_host.findChild<QLineEdit*>(QStringLiteral("Path/Bare"));
  ASSERT_TRUE(edit);
  edit->setText(QStringLiteral("gravel"));
  // setText does not emit editingFinished, so the signal is sent by hand, as if the user had left
  // the field.
  emit edit->editingFinished();
  EXPECT_TRUE(m_sent.contains(QStringLiteral("Path/Bare=gravel"))) << m_sent.join(QLatin1Char('|')).toStdString();
}

TEST_F(PropertyPagesTest, ToolPanelsTabsTreesAndPalettes)
{
  auto* tools = named<kvnSmartToolbar>(QStringLiteral("Tools")).value(0);
  ASSERT_TRUE(tools);
  // The panel keeps its row as a persistent index, which follows the row when others are added or
  // removed.
  EXPECT_EQ(tools->property("Index").value<QPersistentModelIndex>(),
            QPersistentModelIndex(m_model.indexForPath(QStringLiteral("Tools"))));
  // Go, Size, More and the closing spacer make four.
  ASSERT_GE(tools->itemCount(), 4);
  EXPECT_EQ(tools->itemWidget(0), control(QStringLiteral("Tools/Go"))) << "the rows keep their order";
  EXPECT_TRUE(tools->itemWidget(tools->itemCount() - 1)->objectName().endsWith(QLatin1String("kvnToolbarEnd")))
    << "a left-aligned panel ends with a spacer";
  auto* more = m_host.findChild<QToolButton*>(QStringLiteral("Tools/More"));
  ASSERT_TRUE(more) << "a panel inside a panel is a tool button";
  EXPECT_EQ(more->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(more->text(), QStringLiteral("More"));
  ASSERT_TRUE(more->menu());
  EXPECT_TRUE(more->menu()->findChild<QWidget*>(QStringLiteral("Tools/More/Deep"))) << "its rows are in its popup";

  auto* tabs = named<QTabWidget>(QStringLiteral("Tabs")).value(0);
  ASSERT_TRUE(tabs);
  QStringList order;
  for (int i = 0; i < tabs->count(); ++i)
    order << tabs->tabText(i);
  // First and Tie both ask for pageindex 1 and come first, in the order of the description. Third
  // and Second name no index and follow in their own order, Third still before Second.
  EXPECT_EQ(order, (QStringList{QStringLiteral("First"), QStringLiteral("Tie"), QStringLiteral("Third"),
                                QStringLiteral("Second")}));
  // Index 2 is Third in the order just checked. Another tab than the first is chosen, so a rebuild
  // that fell back to the first would be noticed.
  tabs->setCurrentIndex(2);
  ASSERT_TRUE(m_model.loadXml(page()));
  m_model.updateWidgets(QString(), true);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Third")) << "the user's tab stays";

  auto* tree = named<QTreeWidget>(QStringLiteral("Plants")).value(0);
  ASSERT_TRUE(tree);
  // Yew and Box are at the top; Dwarf is described below Box and becomes its child.
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* yew = tree->topLevelItem(0);
  EXPECT_EQ(yew->data(0, Qt::UserRole).toString(), QStringLiteral("Plants/Yew"));
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)) << "the current row is marked";
  EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0), yew) << "items are reused";
  // A tree row's picture shows as its item's icon.
  QTemporaryDir pictures;
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::darkGreen);
  const QString oak = pictures.filePath(QStringLiteral("oak.png"));
  ASSERT_TRUE(picture.save(oak));
  // Oak is added through the extra argument of page(), after all other rows, so it becomes the
  // third item at the top of the tree.
  ASSERT_TRUE(m_model.loadXml(page(QStringLiteral("<Property Path=\"Plants\" Name=\"Oak\" Type=\"string\" Value=\"\" Image=\"%1\"/>").arg(oak))));
  m_model.updateWidgets(QString(), true);
  // The pointer from before the rebuild is used again, which works because the tree widget itself
  // is kept and only its items are brought up to date.
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_FALSE(tree->topLevelItem(2)->icon(0).isNull());
  EXPECT_TRUE(tree->topLevelItem(0)->icon(0).isNull());

  auto* palette = named<OdqPropPaletteView>(QStringLiteral("Pal")).value(0);
  ASSERT_TRUE(palette);
  // The palette is a view on the model itself, with the row Pal as its root, and not a copy of its
  // rows.
  EXPECT_EQ(palette->rootIndex(), m_model.indexForPath(QStringLiteral("Pal")));
}

TEST_F(PropertyPagesTest, StretchesAndEmptyPages)
{
  // "add_spacer" is compared exactly.
  OdqPropertyModel model;
  QWidget host;
  model.setScrollArea(&host);
  ASSERT_TRUE(model.loadXml(QStringLiteral(R"(<Properties>
    <Property Path="" Name="A" Type="category" expandable="false" add_spacer="True"/>
    <Property Path="A" Name="X" Type="string" Value="1"/>
    <Property Path="" Name="B" Type="category" expandable="false" add_spacer="true"/>
    <Property Path="B" Name="Y" Type="string" Value="2"/></Properties>)")));
  // No row has this path. The boxes A and B are found below all the same, so an unknown page shows
  // the whole description.
  model.updateWidgets(QStringLiteral("none-such"), true);
  // spacerItem returns null for an item that holds a widget or a layout, so a non-null last item
  // is the stretch.
  auto lastIsStretch = [&](const char* key) {
    QLayout* layout = host.findChild<QGroupBox*>(QLatin1String(key))->layout();
    QLayoutItem* last = layout->itemAt(layout->count() - 1);
    return last->spacerItem() != nullptr;
  };
  EXPECT_FALSE(lastIsStretch("A"));
  EXPECT_TRUE(lastIsStretch("B"));

  // A page of a plain row without rows hides its host; a palette host without rows hides.
  ASSERT_TRUE(model.loadXml(QStringLiteral(R"(<Properties><Property Path="" Name="Empty"/></Properties>)")));
  // Shown first, so that the hidden state checked after the update can only come from the update.
  host.show();
  model.updateWidgets(QStringLiteral("Empty"), true);
  EXPECT_TRUE(host.isHidden());

  OdqPropertyModel paletteModel;
  OdqPropPaletteView view;
  // When the host is itself a palette view, updateWidgets does not fill it with controls; it makes
  // the page's row the root of the view.
  paletteModel.setScrollArea(&view);
  ASSERT_TRUE(paletteModel.loadXml(page()));
  view.show();
  paletteModel.updateWidgets(QStringLiteral("Tools"));
  EXPECT_FALSE(view.isHidden());
  EXPECT_EQ(view.rootIndex(), paletteModel.indexForPath(QStringLiteral("Tools")));
  // Tools is described as a toolbar. For a palette host its item is turned into a category, so the
  // kind read from the model can differ from the description.
  EXPECT_EQ(paletteModel.itemOf(view.rootIndex())->type, int(OdqPropKind::Category)) << "tool panels become categories";
  // Width has no rows below it, so there is nothing to show and the view hides itself.
  paletteModel.updateWidgets(QStringLiteral("Path/Width"));
  EXPECT_TRUE(view.isHidden());
}

TEST_F(PropertyPagesTest, ClearingTheWidgetsEmptiesTheModel)
{
  QPointer<QWidget> width = control(QStringLiteral("Path/Width"));
  m_model.clearWidgets();
  // The widgets leave the host immediately but are destroyed only by the deferred delete below, so
  // code still running in one of them does not lose it.
  EXPECT_TRUE(m_host.findChildren<QWidget*>().isEmpty()) << "out of the page at once";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(width) << "and deleted once the event loop ran";
  // Rows go together with their widgets, so after clearWidgets a new loadXml is needed before the
  // next build.
  EXPECT_EQ(m_model.rowCount(m_model.rootIndex()), 0);
  EXPECT_FALSE(m_model.indexForPath(QStringLiteral("Path")).isValid());
  ASSERT_TRUE(m_model.loadXml(page()));
  m_model.updateWidgets(QString(), true);
  EXPECT_TRUE(control(QStringLiteral("Path/Width"))) << "the next build starts from nothing";
}

TEST(PropertyPagesLayoutTest, ALiveLayoutKeepsItsOwnersWidgetsThroughARebuild)
{
  // The layout has no parent yet. Building the page installs it on the category's box, which owns
  // it from then on.
  auto* live = new QVBoxLayout;
  auto* preview = new QLabel(QStringLiteral("preview"));
  live->addWidget(preview);
  const QString xml = QStringLiteral(R"(<Properties>
    <Property Path="" Name="Preview" Type="category" expandable="false" qlayoutaddr="%1"/></Properties>)")
                        .arg(kvnLiveLayouts::registerLayout(live));
  OdqPropertyModel model;
  QWidget host;
  model.setScrollArea(&host);
  // The second round is the one that matters: a rebuild clears a page, but must not throw out
  // widgets that the layout's owner has put there.
  for (int build = 0; build < 2; ++build)
  {
    ASSERT_TRUE(model.loadXml(xml));
    model.updateWidgets(QString(), true);
    EXPECT_EQ(host.findChild<QGroupBox*>(QStringLiteral("Preview"))->layout(), live);
    // A label that had been removed from the layout would give -1.
    EXPECT_GE(live->indexOf(preview), 0) << "build " << build;
  }
}

TEST(PropertyPagesLayoutTest, ACategoryNamesOnlyARegisteredLiveLayout)
{
  auto* registered = new QVBoxLayout;
  registered->setObjectName(QStringLiteral("registered"));
  const quint64 handle = kvnLiveLayouts::registerLayout(registered);
  ASSERT_NE(handle, 0u);
  // Registering the same layout again gives the handle it already has, so handles in older
  // descriptions stay usable.
  EXPECT_EQ(kvnLiveLayouts::registerLayout(registered), handle);
  // This is the true address of a living layout. If the number were cast to a pointer, the box
  // would get exactly this layout, and the check below would notice it.
  const QString address = QString::number(reinterpret_cast<quintptr>(new QVBoxLayout));
  const QString xml = QStringLiteral(R"(<Properties>
    <Property Path="" Name="Known" Type="category" expandable="false" qlayoutaddr="%1"/>
    <Property Path="Known" Name="A" Type="string" Value="1"/>
    <Property Path="" Name="Address" Type="category" expandable="false" qlayoutaddr="%2"/>
    <Property Path="Address" Name="B" Type="string" Value="2"/></Properties>)")
                        .arg(handle)
                        .arg(address);
  OdqPropertyModel model;
  QWidget host;
  model.setScrollArea(&host);
  ASSERT_TRUE(model.loadXml(xml));
  model.updateWidgets(QString(), true);
  EXPECT_EQ(host.findChild<QGroupBox*>(QStringLiteral("Known"))->layout(), registered);
  QLayout* other = host.findChild<QGroupBox*>(QStringLiteral("Address"))->layout();
  EXPECT_NE(QString::number(reinterpret_cast<quintptr>(other)), address) << "a number is never an address";
  // This layout was never given to a widget, so the test has to delete it itself.
  delete reinterpret_cast<QVBoxLayout*>(address.toULongLong());
  // The box owns its layout, so deleting the box destroys the registered layout too, and the
  // handle stops leading to it without a separate call.
  delete host.findChild<QGroupBox*>(QStringLiteral("Known"));
  EXPECT_EQ(kvnLiveLayouts::layoutOf(handle), nullptr) << "a destroyed layout's handle names nothing";
}

} // namespace

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(PictureLabelTest, APictureWrittenLaterShowsAtTheNextTick)
{
  QTemporaryDir dir;
  // Only the name exists so far; the file is written after the page has been built.
  const QString path = dir.filePath(QStringLiteral("preview.png"));
  OdqPropertyModel model;
  QWidget host;
  model.setScrollArea(&host);
  ASSERT_TRUE(model.loadXml(QStringLiteral(R"(<Properties>
    <Property Path="" Name="Photo" Type="image" Value="%1"/></Properties>)").arg(path)));
  model.updateWidgets(QString(), true);
  QLabel* label = nullptr;
  for (QLabel* l : host.findChildren<QLabel*>(QStringLiteral("Photo")))
    if (l->property("kvnRowLabel").toBool())
      label = l;
  ASSERT_TRUE(label);
  // ReturnByValue picks the overload of pixmap() that returns a QPixmap instead of a pointer.
  const QSize placeholder = label->pixmap(Qt::ReturnByValue).size();
  EXPECT_FALSE(placeholder.isEmpty()) << "the placeholder while the picture is missing";

  ASSERT_TRUE(savePlainPicture(path, QSize(20, 10), Qt::red));
  QElapsedTimer timer;
  timer.start();
  // Processes events in short turns until the label has the red pixel, for two seconds at most.
  // The retry needs these events, and the check after the loop tells success from time running
  // out.
  while (label->pixmap(Qt::ReturnByValue).toImage().pixel(1, 1) != QColor(Qt::red).rgb() && timer.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(label->pixmap(Qt::ReturnByValue).toImage().pixel(1, 1), QColor(Qt::red).rgb());
  // The label takes the size of the new picture and does not keep that of the placeholder.
  EXPECT_EQ(label->size(), label->pixmap(Qt::ReturnByValue).size());

  // A label destroyed while it waits is simply dropped.
  const QString never = dir.filePath(QStringLiteral("never.png"));
  // The file never appears, so this label is still waiting when it is deleted. Events are then
  // processed for 300 ms, so that a tick that is still due would come while the test is watching.
  delete createPictureLabel(never, model.indexForPath(QStringLiteral("Photo")));
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 300)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

namespace {

QLabel* pictureTextLabelOf(QWidget* widget)
{
  return qobject_cast<QLabel*>(widget);
}

TEST(PictureLabelTest, ARowWithAPictureShowsItAboveItsTextAndTheShippedGearWhileItCannotBeRead)
{
  QTemporaryDir dir;
  const QString photo = dir.filePath(QStringLiteral("rose.png"));
  ASSERT_TRUE(savePlainPicture(photo, QSize(12, 8), Qt::darkGreen));
  // A file that is there but not yet a picture (still being written).
  const QString later = dir.filePath(QStringLiteral("later.png"));
  ASSERT_TRUE(writeBytes(later, "not yet a picture"));
  OdqPropertyModel model;
  QWidget host;
  model.setScrollArea(&host);
  ASSERT_TRUE(model.loadXml(QStringLiteral(R"(<Properties>
    <Property Path="" Name="Page" Type="category"/>
    <Property Path="Page" Name="Rose" Type="string" Value="Rosa canina" Image="%1"/>
    <Property Path="Page" Name="Later" Type="string" Value="Taxus" Image="%2"/>
    <Property Path="Page" Name="Gone" Type="string" Value="Buxus" Image="%3"/>
    <Property Path="Page" Name="Plain" Type="string" Value="Ilex"/></Properties>)")
                              .arg(photo, later, dir.filePath(QStringLiteral("gone.png")))));
  // The model is bound to the value cell in column 1, so controls are made for that cell and
  // compared with it.
  auto valueOf = [&](const char* name) {
    const QModelIndex idx = model.indexForPath(QStringLiteral("Page/") + QLatin1String(name));
    return idx.sibling(idx.row(), 1);
  };
  // Checked up front, so that a missing resource shows here and not as a puzzling failure of the
  // Later case.
  ASSERT_FALSE(QPixmap(QStringLiteral(":/data/images/property/manufacturing_process_1_gear.png")).isNull())
    << "the placeholder is shipped";

  struct Case { const char* row; const char* className; const char* shows; };
  // The state of the file decides. Rose can be read and is embedded in the label's text, Later
  // exists but is no picture yet and shows the gear, Gone has no file and gets an ordinary line
  // edit, just like Plain without an Image.
  const Case cases[] = {
    {"Rose", "OdqPropControlHtmlLabel", "data:image/png;base64,"},
    {"Later", "OdqPropControlHtmlLabel", "manufacturing_process_1_gear.png"},
    {"Gone", "OdqPropControlLineEdit", nullptr},
    {"Plain", "OdqPropControlLineEdit", nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.row);
    QWidget* widget = createPropertyControl(&model, valueOf(c.row));
    ASSERT_TRUE(widget);
    // From here on the host owns the control, and the search for the Later row further down can
    // find it by its name.
    widget->setParent(&host);
    // The class is compared by its meta-object name, so the test does not need the declarations of
    // the control classes.
    EXPECT_STREQ(widget->metaObject()->className(), c.className);
    ASSERT_TRUE(propControlOf(widget));
    EXPECT_EQ(propControlOf(widget)->index(), valueOf(c.row)) << "bound to its row";
    if (c.shows)
    {
      const QString text = pictureTextLabelOf(widget)->text();
      EXPECT_TRUE(text.contains(QLatin1String(c.shows))) << text.left(120).toStdString();
      EXPECT_TRUE(text.contains(valueOf(c.row).data().toString())) << "the row's text above the picture";
      // The minimum height covers the whole hint, so a layout short of space cannot cut off the
      // picture below the text.
      EXPECT_GE(widget->minimumHeight(), widget->sizeHint().height());
    }
  }

  // The picture that is written later shows at a tick of the retry.
  QLabel* waiting = host.findChild<QLabel*>(QStringLiteral("Page/Later"));
  ASSERT_TRUE(waiting);
  // Writes a real picture over the unreadable file, under the name that the label already has.
  ASSERT_TRUE(savePlainPicture(later, QSize(12, 8), Qt::darkGreen));
  QElapsedTimer timer;
  timer.start();
  // The gear is named by its file, so "base64" enters the text only when the picture itself has
  // been embedded.
  while (!waiting->text().contains(QLatin1String("base64")) && timer.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(waiting->text().contains(QLatin1String("data:image/png;base64,")));
  // The whole text is built anew when the picture arrives, so the row's value has to be put in
  // again.
  EXPECT_TRUE(waiting->text().contains(QLatin1String("Taxus")));
}

} // namespace
