// The property system module with the program's property services: its
// converters are installed while it is loaded, and its Properties dock shows
// a selected object's description and takes edits as a user types them.
#include "OdPropServicesImpl.h"
#include "OdqPropPaletteFactory.h"
#include "OdqPropPaletteView.h"

#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"

#include "IkvnPropSystem.h"
#include "OdPropBase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "kvnTreeTyping.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>

namespace {

// Takes the place of the program's console. The property system asks it for the current database
// and the selection, and its messages are collected so that a test can tell a refused edit from an
// accepted one.
class TestConsole : public kvnFakeConsole
{
public:
  // Not owned: the fixture's database pointer keeps the object alive while this one refers to it.
  OdRxObject* current = nullptr;
  OdDbSelectionSetPtr selection;
  QStringList lines;
  OdRxObject* currentDatabase() const override { return current; }
  // The selection belongs to the current database; a question about another one gets a null
  // pointer.
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) override
  {
    return db == current ? selection : OdDbSelectionSetPtr();
  }
  void printLine(const OdString& text, int) override { lines << text.toQString(); }
};

// Runs the real module against a small drawing with one extra layer and one circle. The order of
// setting up and taking down matters, because the module, the services and the database refer to
// each other.
class PropPalette : public kvnModuleTest
{
protected:
  // The property services are registered before the module is loaded, because loading it installs
  // its converters there. The console is registered by then as well.
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    m_pModule = loadModule(OD_T("kvnPropSystem"));
    ASSERT_FALSE(m_pModule.isNull());

    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    OdDbLayerTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    // The ampersand and the apostrophes have a meaning in XML. The layer name passes through the
    // XML description and back on every edit, so wrong escaping would show up.
    pLayer->setName(OD_T("R&D 'plan'"));
    pLayers->add(pLayer);
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pCircle->setRadius(2.5);
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The id is kept rather than the pointer, so the circle is closed when SetUp ends and each
    // check opens it anew.
    m_circle = pSpace->appendOdDbEntity(pCircle);
    m_console.current = m_pDb.get();
  }
  // Roughly the reverse of SetUp. The window goes first, since it holds the dock made by the
  // module, and the module pointer is released before the modules are unloaded. The database has
  // to go before the platform stops.
  void TearDown() override
  {
    delete m_window;
    m_console.selection = nullptr;
    m_pModule = nullptr;
    unloadModules();
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    unregisterPropServices();
    m_pDb = nullptr;
    stopPlatform();
  }

  // Selects the circle and lets the palette show it in a main window.
  QTreeWidget* showCircle()
  {
    // The main window must exist before the refresh, because the palette's dock is looked up
    // inside it afterwards. TearDown deletes the window, unless the test has already done so.
    m_window = new QMainWindow;
    m_window->show();
    m_console.selection = OdDbSelectionSet::createObject(m_pDb.get());
    m_console.selection->append(m_circle);
    getPropSystem()->refreshPalette(m_pDb.get());
    QDockWidget* dock = m_window->findChild<QDockWidget*>(QStringLiteral("kvnPropPalette"));
    // A missing dock or tree gives null, which the caller has to check.
    return dock ? dock->findChild<QTreeWidget*>() : nullptr;
  }
  // The same with the program's palette factory: its palette view.
  OdqPropPaletteView* showCircleInTheSystemsPalette(OdqPropPaletteFactory& factory)
  {
    // The factory has to be registered before the palette is first shown, as that is when its view
    // is made. The caller owns the factory and must unregister it before it goes out of scope.
    app()->registerService(QString::fromLatin1(IkvnPropPaletteFactory::serviceId()), &factory);
    showCircle();
    QDockWidget* dock = m_window->findChild<QDockWidget*>(QStringLiteral("kvnPropPalette"));
    return dock ? dock->findChild<OdqPropPaletteView*>() : nullptr;
  }
  static QTreeWidgetItem* row(QTreeWidget* tree, const QString& label)
  {
    return kvn::testing::rowLabelled(tree, label);
  }
  // Double-click-like editing: the value is typed over and Enter pressed.
  static void typeValue(QTreeWidget* tree, const QString& label, const QString& text)
  {
    // The row is looked up for each edit, so no item pointer is kept while the tree may be filled
    // again.
    QTreeWidgetItem* item = row(tree, label);
    ASSERT_NE(item, nullptr) << label.toStdString();
    kvn::testing::typeIntoRow(tree, item, text);
  }
  // Opens the circle for each call, so the result is what the database holds now and not what a
  // row displays.
  double radius() const { return OdDbCircle::cast(m_circle.openObject())->radius(); }

  OdStaticRxObject<ExHostAppServices> m_services;
  TestConsole m_console;
  OdRxModulePtr m_pModule;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_circle;
  QMainWindow* m_window = nullptr;
};

TEST_F(PropPalette, ConvertersAreInstalledWhileTheModuleIsLoaded)
{
  IkvnValueConverterRegistry* registry = getPropServices()->valueConverters();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry, getPropSystem()->valueConverters());
  QStringList values, icons;
  ASSERT_TRUE(registry->possibleValues(QStringLiteral("LINEWEIGHT"), values, icons, nullptr));
  // Both lists belong together by position: each value has its icon.
  EXPECT_EQ(icons.size(), values.size());
  // Line weights are kept in hundredths of a millimetre, so 25 is shown as "0.25 mm".
  EXPECT_EQ(registry->evaluateTemplate(QStringLiteral("$(LINEWEIGHT,25)"), m_pDb.get()), QStringLiteral("0.25 mm"));
  // The fixture's own reference has to go first, or it would keep the module in use. TearDown
  // repeats both steps, which then find nothing left to do.
  m_pModule = nullptr;
  unloadModules();
  EXPECT_EQ(getPropServices()->valueConverters(), nullptr);
}

TEST_F(PropPalette, RowsOfTheSelectedObjectAndEditsFromThem)
{
  QTreeWidget* tree = showCircle();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(row(tree, QStringLiteral("Circle")), nullptr);
  ASSERT_NE(row(tree, QStringLiteral("Radius")), nullptr);
  const QString shown = row(tree, QStringLiteral("Radius"))->text(1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("2.5"))) << shown.toStdString();
  // The circle has no line weight or colour of its own yet, so these rows show that both come from
  // the layer.
  EXPECT_EQ(row(tree, QStringLiteral("Line Weight"))->text(1), QStringLiteral("ByLayer"));
  EXPECT_EQ(row(tree, QStringLiteral("Color"))->text(1), QStringLiteral("ByLayer"));
  EXPECT_EQ(row(tree, QStringLiteral("Layer"))->text(1), QStringLiteral("0"));

  typeValue(tree, QStringLiteral("Radius"), QStringLiteral("4"));
  EXPECT_DOUBLE_EQ(radius(), 4.0);
  EXPECT_TRUE(row(tree, QStringLiteral("Radius"))->text(1).startsWith(QStringLiteral("4")));
  // An accepted edit prints nothing. The count of exactly one message after the refused edit below
  // relies on this.
  EXPECT_TRUE(m_console.lines.isEmpty()) << m_console.lines.join("|").toStdString();

  // A refused value: the message is shown, nothing changes, the row shows the object's value.
  typeValue(tree, QStringLiteral("Radius"), QStringLiteral("0"));
  EXPECT_DOUBLE_EQ(radius(), 4.0);
  ASSERT_EQ(m_console.lines.size(), 1);
  EXPECT_TRUE(m_console.lines.first().contains(QStringLiteral("Out of range"))) << m_console.lines.first().toStdString();
  EXPECT_TRUE(row(tree, QStringLiteral("Radius"))->text(1).startsWith(QStringLiteral("4")));

  // A point part: the other coordinates stay.
  typeValue(tree, QStringLiteral("Center Y"), QStringLiteral("5"));
  // The circle was created at the origin, so only Y may differ from zero.
  EXPECT_EQ(OdDbCircle::cast(m_circle.openObject())->center(), OdGePoint3d(0, 5, 0));
  typeValue(tree, QStringLiteral("Diameter"), QStringLiteral("10"));
  // The diameter is no separate value of the circle: 10 arrives as a radius of 5.
  EXPECT_DOUBLE_EQ(radius(), 5.0);

  typeValue(tree, QStringLiteral("Layer"), QStringLiteral("R&D 'plan'"));
  EXPECT_EQ(OdDbEntity::cast(m_circle.openObject())->layer().toQString(), QStringLiteral("R&D 'plan'"));
  EXPECT_EQ(row(tree, QStringLiteral("Layer"))->text(1), QStringLiteral("R&D 'plan'"));
  typeValue(tree, QStringLiteral("Line Weight"), QStringLiteral("0.25 mm"));
  // The displayed text is converted back to hundredths of a millimetre, the opposite of what the
  // converter does for display.
  EXPECT_EQ(int(OdDbEntity::cast(m_circle.openObject())->lineWeight()), 25);
  typeValue(tree, QStringLiteral("Line Type"), QStringLiteral("Continuous"));
  EXPECT_EQ(OdDbEntity::cast(m_circle.openObject())->linetype().toQString(), QStringLiteral("Continuous"));
  EXPECT_EQ(row(tree, QStringLiteral("Line Type"))->text(1), QStringLiteral("Continuous"));
  typeValue(tree, QStringLiteral("Transparency"), QStringLiteral("50%"));
  // Alpha measures opacity from 0 to 255. Half of 255 is 127.5, which is cut to 127, and on the
  // way back this is rounded to 50% again.
  EXPECT_EQ(OdDbEntity::cast(m_circle.openObject())->transparency().alpha(), 127);
  EXPECT_EQ(row(tree, QStringLiteral("Transparency"))->text(1), QStringLiteral("50%"));
  typeValue(tree, QStringLiteral("Transparency"), QStringLiteral("ByLayer"));
  EXPECT_TRUE(OdDbEntity::cast(m_circle.openObject())->transparency().isByLayer());
  typeValue(tree, QStringLiteral("Color"), QStringLiteral("red"));
  // The colour name is turned into its index, and red is 1.
  EXPECT_EQ(OdDbEntity::cast(m_circle.openObject())->color().colorIndex(), 1);

  // Each edit is an undo step of its own.
  m_pDb->undo();
  // 256 is the index for ByLayer, the colour before the last edit. The line weight was set earlier
  // and must survive this one undo.
  EXPECT_EQ(OdDbEntity::cast(m_circle.openObject())->color().colorIndex(), 256);
  EXPECT_EQ(int(OdDbEntity::cast(m_circle.openObject())->lineWeight()), 25);
}

// The system's palette is made empty and shows an object later: its names
// column takes the names' width then (as much as leaves the values a third).
TEST_F(PropPalette, TheSystemsPaletteShowsTheNamesWhole)
{
  OdqPropPaletteFactory factory;
  OdqPropPaletteView* palette = showCircleInTheSystemsPalette(factory);
  ASSERT_NE(palette, nullptr);
  // Layout and painting happen in the event loop, so the column has its final width only after the
  // pending events have run.
  QApplication::processEvents();
  ASSERT_TRUE(palette->isVisible());
  // The widest name where it starts in the view: its indentation and text.
  QAbstractItemModel* model = palette->model();
  int names = 0;
  // The function calls itself for the children, which a lambda can do only through a named
  // std::function that it captures.
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < model->rowCount(parent); ++r)
    {
      const QModelIndex name = model->index(r, 0, parent);
      const QRect at = palette->visualRect(name);
      // A row that is not laid out, for instance below a collapsed one, has an empty rectangle and
      // does not count, but its children are still visited.
      if (!at.isEmpty())
        names = std::max(names, at.left() + palette->fontMetrics().horizontalAdvance(name.data().toString()));
      walk(name);
    }
  };
  walk(palette->rootIndex());
  // With no name measured the comparison below would hold for any width.
  ASSERT_GT(names, 0);
  // In a view 300 wide, names of 150 need a column of at least 150. Names of 250 need only 200,
  // which leaves the values their third.
  EXPECT_GE(palette->columnWidth(0), std::min(names, 2 * palette->viewport()->width() / 3))
    << "names " << names << ", view " << palette->viewport()->width();
  app()->unregisterService(QString::fromLatin1(IkvnPropPaletteFactory::serviceId()), &factory);
}

// The row of a name in the system's palette, searched through the whole tree.
QModelIndex paletteRow(QAbstractItemModel* model, const QString& label, const QModelIndex& parent)
{
  // The search goes depth first and returns the first match, so of two rows with the same label
  // the upper one is found. Names are in column 0.
  for (int r = 0; r < model->rowCount(parent); ++r)
  {
    const QModelIndex idx = model->index(r, 0, parent);
    if (idx.data().toString() == label)
      return idx;
    const QModelIndex below = paletteRow(model, label, idx);
    if (below.isValid())
      return below;
  }
  // An invalid index means that no row has this label. Callers test it with isValid.
  return QModelIndex();
}

TEST_F(PropPalette, TheDockShowsTheSystemsPaletteAndTakesEditsInIt)
{
  // Declared in the test, so it must outlive the palette. That is why the window is deleted and
  // the factory unregistered before the test returns.
  OdqPropPaletteFactory factory;
  app()->registerService(QString::fromLatin1(IkvnPropPaletteFactory::serviceId()), &factory);
  showCircle();
  QDockWidget* dock = m_window->findChild<QDockWidget*>(QStringLiteral("kvnPropPalette"));
  ASSERT_NE(dock, nullptr);
  OdqPropPaletteView* palette = dock->findChild<OdqPropPaletteView*>();
  ASSERT_NE(palette, nullptr);
  QAbstractItemModel* model = palette->model();
  const QModelIndex radiusRow = paletteRow(model, QStringLiteral("Radius"), palette->rootIndex());
  ASSERT_TRUE(radiusRow.isValid());
  EXPECT_TRUE(radiusRow.sibling(radiusRow.row(), 1).data().toString().startsWith(QStringLiteral("2.5")));
  EXPECT_TRUE(model->hasChildren(radiusRow.parent())) << "rows sit in their categories";

  // Edits as a user would: the value cell is opened for editing, then either an entry is picked
  // from its list or text is typed and confirmed with Enter. A failed ASSERT leaves only this
  // lambda, not the test.
  auto edit = [&](const QString& label, const QString& text) {
    const QModelIndex name = paletteRow(model, label, palette->rootIndex());
    const QModelIndex cell = name.sibling(name.row(), 1);
    palette->setCurrentIndex(cell);
    palette->edit(cell);
    auto* list = palette->findChild<QComboBox*>();
    if (list && list->findText(text) >= 0)
    {
      // A list row: the user picks the entry.
      const int entry = list->findText(text);
      list->setCurrentIndex(entry);
      // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the signal
      // is sent by hand.
      emit list->activated(entry);
      // The first pass handles what the edit has posted, the second what those handlers may have
      // posted in turn.
      QApplication::processEvents();
      QApplication::processEvents();
      return;
    }
    QLineEdit* editor = palette->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << label.toStdString();
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    QApplication::processEvents();
  };
  edit(QStringLiteral("Radius"), QStringLiteral("4"));
  EXPECT_DOUBLE_EQ(radius(), 4.0);
  // The index is looked up again after each edit, because a model index must not be kept once the
  // model may have been rebuilt.
  QModelIndex now = paletteRow(model, QStringLiteral("Radius"), palette->rootIndex());
  EXPECT_TRUE(now.sibling(now.row(), 1).data().toString().startsWith(QStringLiteral("4")));

  // Refused by the object: the message, the object and its row as they were.
  edit(QStringLiteral("Radius"), QStringLiteral("0"));
  EXPECT_DOUBLE_EQ(radius(), 4.0);
  ASSERT_FALSE(m_console.lines.isEmpty());
  EXPECT_TRUE(m_console.lines.last().contains(QStringLiteral("Out of range")));
  now = paletteRow(model, QStringLiteral("Radius"), palette->rootIndex());
  EXPECT_TRUE(now.sibling(now.row(), 1).data().toString().startsWith(QStringLiteral("4")));

  edit(QStringLiteral("Layer"), QStringLiteral("R&D 'plan'"));
  EXPECT_EQ(OdDbEntity::cast(m_circle.openObject())->layer().toQString(), QStringLiteral("R&D 'plan'"));

  // Several objects: their number above the rows they share, merged.
  OdDbCirclePtr second = OdDbCircle::createObject();
  // This radius differs from the 4 of the first circle, while the layer set below is the same. One
  // merged row therefore shows a common value and the other *VARIES*.
  second->setRadius(1.5);
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId other = space->appendOdDbEntity(second);
  // Releasing the pointers closes the block and the new circle, so the palette can open them when
  // it is refreshed.
  space = nullptr;
  second->setLayer(OD_T("R&D 'plan'"));
  second = nullptr;
  m_console.selection->append(other);
  getPropSystem()->refreshPalette(m_pDb.get());
  QLabel* count = dock->findChild<QLabel*>(QStringLiteral("kvnPropPaletteCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), QStringLiteral("2 objects selected"));
  auto valueOf = [&](const QString& label) {
    const QModelIndex name = paletteRow(model, label, palette->rootIndex());
    return name.sibling(name.row(), 1).data().toString();
  };
  EXPECT_EQ(valueOf(QStringLiteral("Layer")), QStringLiteral("R&D 'plan'")) << "the common layer once";
  EXPECT_EQ(valueOf(QStringLiteral("Radius")), QStringLiteral("*VARIES*"));
  // Opens the second circle at each call, as radius() does for the first.
  auto otherRadius = [&]() { return OdDbCircle::cast(other.openObject())->radius(); };

  // One edit changes both; "undo" takes both back at once.
  edit(QStringLiteral("Radius"), QStringLiteral("3"));
  EXPECT_DOUBLE_EQ(radius(), 3.0);
  EXPECT_DOUBLE_EQ(otherRadius(), 3.0);
  EXPECT_TRUE(valueOf(QStringLiteral("Radius")).startsWith(QStringLiteral("3")));
  m_pDb->undo();
  // Both radii return to their different values, 4 and 1.5, after a single undo, so the merged
  // edit was one step.
  EXPECT_DOUBLE_EQ(radius(), 4.0);
  EXPECT_DOUBLE_EQ(otherRadius(), 1.5);

  // A refused merged edit changes no object and names the one that refused.
  getPropSystem()->refreshPalette(m_pDb.get());
  // Older messages are removed, so the last line can only come from the edit that follows.
  m_console.lines.clear();
  edit(QStringLiteral("Radius"), QStringLiteral("0"));
  EXPECT_DOUBLE_EQ(radius(), 4.0);
  EXPECT_DOUBLE_EQ(otherRadius(), 1.5);
  ASSERT_FALSE(m_console.lines.isEmpty());
  EXPECT_TRUE(m_console.lines.last().contains(QStringLiteral("refused"))) << m_console.lines.last().toStdString();

  delete m_window;
  m_window = nullptr;
  app()->unregisterService(QString::fromLatin1(IkvnPropPaletteFactory::serviceId()), &factory);
}

// A source that marks one of its rows with a sub-entity path.
class EdgeSource : public OdPropBase
{
public:
  // Set by the test before it asks for the XML, and written unchanged into the single row.
  OdDbFullSubentPath path;
  // The path is attached to the property that addProperty returns, so it marks this row and not
  // the whole description.
  bool getPropertyValues(OdPropContext& root) const override
  {
    root.addProperty(OD_T("Edge"), OD_T("1"), OD_T("int")).setSubEntPath(path);
    return true;
  }
};

TEST_F(PropPalette, TheRowPathASourceWritesIsThePropertySystemsSubSelection)
{
  // A nested path: an edge of the circle seen through the model space record.
  OdDbObjectIdArray ids;
  // The order runs from the outside in: first the containing record, then the entity whose edge is
  // meant.
  ids.append(m_pDb->getModelSpaceId());
  ids.append(m_circle);
  // The source class is abstract with respect to reference counting; OdRxObjectImpl supplies that
  // part, and the smart pointer then owns the object.
  OdSmartPtr<EdgeSource> source = OdRxObjectImpl<EdgeSource>::createObject();
  source->path = OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kEdgeSubentType, 7));
  OdString xml;
  ASSERT_TRUE(source->getPropertyValuesXml(xml));
  const QString marker = QStringLiteral("SubEntPath=\"");
  // Starts behind the opening quote of the attribute. The text up to the next quote is the written
  // path.
  const int start = xml.toQString().indexOf(marker) + marker.size();
  const QString text = xml.toQString().mid(start, xml.toQString().indexOf(QLatin1Char('"'), start) - start);
  // Both sides must write a path in the same form, because the event below carries this text
  // alone.
  EXPECT_EQ(text, getPropSystem()->subentPathText(source->path));

  // Plays the part of a palette in which this row was selected. The property system has to read
  // the text back into a path.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:props_row_changed>"), text);
  const OdDbFullSubentPathArray current = getPropSystem()->currentSubentPart(m_pDb.get());
  ASSERT_EQ(current.size(), 1u);
  // The result is compared as a whole path with the one the source was given, which completes the
  // way from path to text and back.
  EXPECT_TRUE(current.first() == source->path);
}

} // namespace
