// The property palette under the offscreen platform: a circle's description
// in categories, the chevrons, the width of the name column across palettes,
// and values typed into cells as a user types them.
#include "OdqPropPaletteFactory.h"
#include "OdqPropPaletteView.h"
#include "OdqPropertyModel.h"

#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"

#include "OdPropSource.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <memory>

namespace {

// The printed lines are kept, so a test can check what the palette told the user.
class PaletteConsole : public kvnFakeConsole
{
public:
  QStringList lines;
  void printLine(const OdString& text, int) override { lines << text.toQString(); }
};

// A circle of the drawing as a property source.
class CircleSource : public OdPropSource
{
public:
  // The id is kept instead of an open object. Each call opens the circle for its own need, to read
  // or to write, and closes it again, so the two do not collide.
  OdDbObjectId id;
  QString broken;  // a description to answer instead, when set

  bool getPropertyValuesXml(OdString& xml) override
  {
    // The answer still counts as a success, so a faulty text gets as far as the parser, which has
    // to find the error itself.
    if (!broken.isEmpty())
    {
      xml += OdString::fromQString(broken);
      return true;
    }
    OdDbCirclePtr circle = OdDbCircle::cast(id.openObject());
    // A null id, or an object that is no circle, gives no description, and false reports that.
    if (circle.isNull())
      return false;
    // The rows come as fragments without a root element. A row belongs to the category whose name
    // is in its Path, so Radius under Geometry is found as Geometry/Radius.
    xml += OdString::fromQString(QStringLiteral(
      "<Property Path='' Name='General' Type='category'/>"
      "<Property Path='General' Name='Layer' Type='layer' Value='%1'/>"
      "<Property Path='' Name='Geometry' Type='category'/>"
      "<Property Path='Geometry' Name='Radius' Type='double' Value='%2'/>"
      "<Property Path='Geometry' Name='Area' Type='double' Value='%3' ReadOnly='true'/>")
      .arg(circle->layer().toQString()).arg(circle->radius()).arg(3.14159 * circle->radius() * circle->radius()));
    return true;
  }
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t&) override
  {
    bool ok = false;
    const double radius = value.toQString().toDouble(&ok);
    // Everything is checked before the circle is opened for writing, so a refused value leaves the
    // object untouched. Zero is refused as well as negative numbers and text that is no number.
    if (path != OD_T("Geometry/Radius") || !ok || radius <= 0.0)
      return false;
    // The write access lasts only for this statement, since the temporary smart pointer closes the
    // object at its end. The next description can then open it for reading.
    OdDbCircle::cast(id.openObject(OdDb::kForWrite))->setRadius(radius);
    return true;
  }
};

class PropPaletteTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    // The platform has to run first, because the console is registered with the application it
    // starts.
    startPlatform();
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    // The console gets a plain pointer, while m_pDb keeps the database alive.
    m_console.current = m_pDb.get();
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setRadius(2.5);
    // safeOpenObject() throws when the block cannot be opened, so the circle is not appended
    // through a null pointer.
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_source.id = space->appendOdDbEntity(circle);
  }
  void TearDown() override
  {
    // The palette goes first, while the platform and its settings still run, because the width of
    // the name column has to be stored by the time it is gone.
    m_host.reset();
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    // The database is released before the platform stops.
    m_pDb = nullptr;
    stopPlatform();
  }

  OdqPropPaletteView* showPalette()
  {
    // Replacing the host destroys an earlier palette with it, so a test can call this again to get
    // a fresh one.
    m_host.reset(new QWidget);
    // A fixed size gives the column widths and cell rectangles a known frame.
    m_host->resize(400, 300);
    QWidget* palette = m_factory.createPropertyPalette(&m_source, QStringLiteral("Properties"), m_host.get());
    m_host->show();
    // The layout is done once the events have run. Before that, the rectangles and widths the
    // tests ask for would not be settled.
    QApplication::processEvents();
    // The factory returns a plain widget, so a palette of another class becomes null here, and the
    // tests check for that first.
    return qobject_cast<OdqPropPaletteView*>(palette);
  }
  static QModelIndex rowOf(OdqPropPaletteView* view, const QString& path, int column = 0)
  {
    const QModelIndex idx = view->propertyModel()->indexForPath(path);
    // sibling() picks the column in the same row: 0 holds the name and 1 the value. For a path
    // that is not found the index stays invalid.
    return idx.sibling(idx.row(), column);
  }
  // Double-click, type, Enter.
  static void typeInto(OdqPropPaletteView* view, const QString& path, const QString& text)
  {
    const QModelIndex cell = rowOf(view, path, 1);
    view->setCurrentIndex(cell);
    view->edit(cell);
    QLineEdit* editor = view->findChild<QLineEdit*>();
    // ASSERT leaves only this helper, not the test that called it, so the expectations there still
    // run.
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // One key event carries the whole text. A line edit inserts the text of the event, so the key
    // code can be 0.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Item delegates queue the commit that follows Enter, so the value is not set until events
    // run. The second pass handles what the first one posted in turn.
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // The value is read from the drawing and not from the view, so it shows whether an edit really
  // arrived.
  double radius() const { return OdDbCircle::cast(m_source.id.openObject())->radius(); }

  // Members are destroyed from the last to the first: the host with its palette goes before the
  // factory and the source, and the database before the services it was created from.
  OdStaticRxObject<ExHostAppServices> m_services;
  OdDbDatabasePtr m_pDb;
  PaletteConsole m_console;
  CircleSource m_source;
  OdqPropPaletteFactory m_factory;
  std::unique_ptr<QWidget> m_host;
};

TEST_F(PropPaletteTest, ACirclesDescriptionShowsInCategoriesThatOpenAndClose)
{
  OdqPropPaletteView* view = showPalette();
  ASSERT_NE(view, nullptr);
  QAbstractItemModel* model = view->model();
  // Only General and Geometry count here, as the rows inside a category are its children.
  ASSERT_EQ(model->rowCount(view->rootIndex()), 2);
  const QModelIndex geometry = rowOf(view, QStringLiteral("Geometry"));
  EXPECT_EQ(geometry.data().toString(), QStringLiteral("Geometry"));
  EXPECT_EQ(rowOf(view, QStringLiteral("Geometry/Radius"), 0).data().toString(), QStringLiteral("Radius"));
  EXPECT_EQ(rowOf(view, QStringLiteral("Geometry/Radius"), 1).data().toString(), QStringLiteral("2.5"));
  EXPECT_TRUE(view->isExpanded(geometry));
  // A row below a closed category has an empty rectangle, so this shows that the category is open
  // on the screen too.
  EXPECT_FALSE(view->visualRect(rowOf(view, QStringLiteral("Geometry/Radius"))).isEmpty());

  // A click on the chevron of the category's value cell closes it, another opens it.
  auto clickChevron = [&]() {
    const QModelIndex value = geometry.sibling(geometry.row(), 1);
    auto* delegate = static_cast<OdqPropPaletteDelegate*>(view->itemDelegate());
    // The place of the chevron is asked from the delegate that draws it, so the test holds no
    // coordinates of its own.
    const QRect square = delegate->expanderRect(view->visualRect(value), value);
    QMouseEvent press(QEvent::MouseButtonPress, square.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, square.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &release);
  };
  clickChevron();
  // The view's state and the model's are checked apart, since a click has to change both.
  EXPECT_FALSE(view->isExpanded(geometry));
  EXPECT_FALSE(view->propertyModel()->isExpanded(geometry, true)) << "the model remembers it";
  clickChevron();
  EXPECT_TRUE(view->isExpanded(geometry));
  (void)model;
}

TEST_F(PropPaletteTest, TheNameColumnKeepsItsWidth)
{
  OdqPropPaletteView* view = showPalette();
  ASSERT_NE(view, nullptr);
  view->header()->resizeSection(0, 123);
  m_host.reset();  // the palette goes, as at quitting
  // The width must be in the settings by the time the palette is destroyed. The platform is still
  // running here, so they can be read.
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("24.1/palette/properties/column0")).toInt(), 123);

  view = showPalette();
  // The second palette is a new object, so the 123 can only come from the settings.
  EXPECT_EQ(view->columnWidth(0), 123);
}

TEST_F(PropPaletteTest, TheNamesShowWholeWhenNoWidthWasKeptAndNeverShrinkToAFewLetters)
{
  // The member serves for any replacement text. This one is well formed, and it is set before the
  // palette is made, so the first layout already sees the long name.
  m_source.broken = QStringLiteral("<Property Path='' Name='Surfaces' Type='category'/>"
                                   "<Property Path='Surfaces' Name='Lateral surface of the border' Type='double' Value='2'/>");
  OdqPropPaletteView* view = showPalette();
  ASSERT_NE(view, nullptr);
  EXPECT_GE(view->columnWidth(0), view->fontMetrics().horizontalAdvance(QStringLiteral("Lateral surface of the border")))
    << "the names fit";
  // The limit follows the view: with a viewport 390 pixels wide, the names get at most 260.
  EXPECT_LE(view->columnWidth(0), 2 * view->viewport()->width() / 3) << "the values keep a third";

  // A width kept from a narrow dock is taken only as wide as a short name.
  m_host.reset();
  // The value is planted after the old palette has gone, since that one stores its own width and
  // would replace the 12.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("24.1/palette/properties/column0"), 12);
  view = showPalette();
  // The 12 pixels are raised to at least ten average letters of the view's font, so the limit
  // grows with the font.
  EXPECT_GE(view->columnWidth(0), 10 * view->fontMetrics().averageCharWidth());
}

TEST_F(PropPaletteTest, TypedValuesReachTheObjectAndRefusalsLeaveItAsItWas)
{
  OdqPropPaletteView* view = showPalette();
  ASSERT_NE(view, nullptr);
  typeInto(view, QStringLiteral("Geometry/Radius"), QStringLiteral("4"));
  EXPECT_DOUBLE_EQ(radius(), 4.0);
  EXPECT_EQ(rowOf(view, QStringLiteral("Geometry/Radius"), 1).data().toString(), QStringLiteral("4"));
  // The area is computed by the source from the new radius: 3.14159 * 4 * 4 = 50.26544. With the
  // old radius of 2.5 it would begin with 19.63.
  EXPECT_TRUE(rowOf(view, QStringLiteral("Geometry/Area"), 1).data().toString().startsWith(QStringLiteral("50.26")))
    << "the description was loaded again";

  // The two values fail for different reasons: abc is no number, while -1 is one but not above
  // zero.
  for (const QString& refused : {QStringLiteral("abc"), QStringLiteral("-1")})
  {
    // The trace adds the typed text to any failure, including one inside typeInto().
    SCOPED_TRACE(refused.toStdString());
    typeInto(view, QStringLiteral("Geometry/Radius"), refused);
    EXPECT_DOUBLE_EQ(radius(), 4.0);
    // The cell goes back to the object's value and does not keep the refused text.
    EXPECT_EQ(rowOf(view, QStringLiteral("Geometry/Radius"), 1).data().toString(), QStringLiteral("4"));
  }
  // ReadOnly='true' in the description takes the edit flag away, so no editor opens for the area.
  EXPECT_FALSE(view->model()->flags(rowOf(view, QStringLiteral("Geometry/Area"), 1)) & Qt::ItemIsEditable);
}

TEST_F(PropPaletteTest, ABrokenDescriptionShowsNothingAndTheNextOneShows)
{
  OdqPropPaletteView* view = showPalette();
  ASSERT_NE(view, nullptr);
  // The Property element is never closed, which is an error for any XML parser.
  m_source.broken = QStringLiteral("<Property Name='a'>");
  EXPECT_FALSE(m_factory.refreshPropertyPalette(view));
  // The rows of the earlier description go too, so the palette does not show values that may no
  // longer hold.
  EXPECT_EQ(view->model()->rowCount(view->rootIndex()), 0);
  // last() needs an entry, so an empty list has to stop the test here.
  ASSERT_FALSE(m_console.lines.isEmpty());
  EXPECT_TRUE(m_console.lines.last().contains(QStringLiteral("at line"))) << m_console.lines.last().toStdString();

  m_source.broken.clear();
  // Setting the same source again loads its description anew, so the palette recovers without
  // being rebuilt.
  EXPECT_TRUE(m_factory.setPaletteSource(view, &m_source));
  EXPECT_EQ(view->model()->rowCount(view->rootIndex()), 2);
}

TEST_F(PropPaletteTest, TheStyledPaletteResizesItsColumnsByTheirEdge)
{
  m_host.reset(new QWidget);
  m_host->resize(400, 300);
  OdqStyledPropPaletteView* view = new OdqStyledPropPaletteView(m_host.get());
  // The view owns the model and the host owns the view, so TearDown() removes all three by
  // resetting m_host.
  OdqPropertyModel* model = new OdqPropertyModel(QStringLiteral("Styled"), view);
  view->setModel(model);
  ASSERT_TRUE(model->loadXml(QStringLiteral("<Properties><Property Name='G' Type='category'/>"
                                            "<Property Path='G' Name='a' Value='1'/></Properties>")));
  view->resize(400, 300);
  m_host->show();
  // The width is fixed so that the pixels below can be worked out: column 0 covers x from 0 to
  // 149.
  view->setColumnWidth(0, 150);
  QApplication::processEvents();
  // With the header hidden there is no handle to drag, which is why the columns are resized by
  // their edge in the rows.
  EXPECT_TRUE(view->header()->isHidden());
  // The styled classes cast to the plain ones, never the reverse.
  EXPECT_EQ(qobject_cast<OdqPropPaletteView*>(view), view);
  OdqPropPaletteView plain;
  // qobject_cast tells the two apart only if the styled class has its own Q_OBJECT. Without it,
  // the plain view would pass as a styled one.
  EXPECT_EQ(qobject_cast<OdqStyledPropPaletteView*>(&plain), nullptr);
  ASSERT_TRUE(view->itemDelegate());
  EXPECT_TRUE(qobject_cast<OdqPropPaletteDelegate*>(view->itemDelegate()));
  EXPECT_TRUE(qobject_cast<OdqStyledPropPaletteDelegate*>(view->itemDelegate()));
  EXPECT_EQ(qobject_cast<OdqStyledPropPaletteDelegate*>(plain.itemDelegate()), nullptr);

  const QModelIndex a = model->indexForPath(QStringLiteral("G/a"));
  // A row in a closed category has an empty rectangle, which would give no usable height for the
  // mouse, so everything is opened first.
  view->expandAll();
  const int y = view->visualRect(a).center().y();
  // 149 is the last pixel of column 0 and counts as its edge, while 75 in the middle gives -1.
  EXPECT_EQ(view->columnEdgeAt(QPoint(149, y)), 0);
  EXPECT_EQ(view->columnEdgeAt(QPoint(75, y)), -1);
  EXPECT_EQ(view->columnEdgeAt(QPoint(150 + view->columnWidth(1) - 1, y)), -1) << "not the last column's edge";

  int clicks = 0;
  QObject::connect(view, &QAbstractItemView::clicked, [&clicks](const QModelIndex&) { ++clicks; });
  auto mouse = [&](QEvent::Type type, int x) {
    // A release reports no buttons still held, while the press and the move report the left one.
    QMouseEvent e(type, QPoint(x, y), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
  };
  mouse(QEvent::MouseButtonPress, 149);
  mouse(QEvent::MouseMove, 189);
  mouse(QEvent::MouseButtonRelease, 189);
  // The mouse went from 149 to 189, so the column grows by 40, from 150 to 190.
  EXPECT_EQ(view->columnWidth(0), 190);
  EXPECT_EQ(clicks, 0) << "the release after a resize does not reach the tree";

  // A top-level category is taller than the rows below it.
  EXPECT_GT(view->visualRect(model->indexForPath(QStringLiteral("G"))).height(), view->visualRect(a).height());
}

} // namespace
