// The layer manager's filters: the toolbar keys, the edits of the current
// property filter's expression, the filter-properties rows, the context
// menu of the filter tree and its queued refresh.
#include "kvnLayerManagerTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbPoint.h"
#include "OdDbSelectionSet.h"
#include "OdDbXrecord.h"
#include "OdLyLayerFilter.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>

#include <memory>

namespace {

// Drives the layer manager by the text keys its grid and toolbar send and by its context menu,
// then reads back the filter tree stored in the drawing and the text page the manager builds. The
// root and the current filter are fetched afresh from the drawing's filter manager each time, so a
// check sees what an edit really stored. Most tests make a filter current first, because edits,
// removal and the menu's enabled entries depend on it. Menu actions only queue their refresh, so
// the events have to be processed before the new page can be read.
class LayerFiltersTest : public kvnLayerManagerTest
{
protected:
  void SetUp() override
  {
    kvnLayerManagerTest::SetUp();
    // Trees is locked so that LOCKED conditions have a known layer to match. The temporary pointer
    // lets go of the record at the end of the statement, before the manager is made.
    OdDbLayerTableRecordPtr(m_trees.safeOpenObject(OdDb::kForWrite))->setIsLocked(true);
    makeManager();
  }
  bool edit(const char* key, const QString& value = QString())
  {
    return set(QStringLiteral("LayersOperations/FilterProperties/") + QLatin1String(key), value);
  }
  OdLyLayerFilterPtr root()
  {
    OdLyLayerFilterPtr pRoot, pCurrent;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_EQ(odlyGetLayerFilterManager(m_pDb)->getFilters(pRoot, pCurrent), eOk);
    return pRoot;
  }
  OdLyLayerFilterPtr current()
  {
    OdLyLayerFilterPtr pRoot, pCurrent;
    EXPECT_EQ(odlyGetLayerFilterManager(m_pDb)->getFilters(pRoot, pCurrent), eOk);
    return pCurrent;
  }
  // Needs a current filter, as the pointer is used without a check; a test that sets a null one
  // must not call this.
  QString expression() { return current()->filterExpression().toQString(); }
  // A new property filter under the root, made current through the tree.
  void addCurrentFilter(const wchar_t* name, const wchar_t* expression)
  {
    OdLyLayerFilterPtr p = createPropertyFilter(root().get(), QString::fromWCharArray(name));
    // Set before the filter becomes current, so the first page built with it already uses this
    // expression.
    p->setFilterExpression(expression);
    ASSERT_TRUE(set(QStringLiteral("Filters/Tree/All/") + QString::fromWCharArray(name), QStringLiteral("<setCurrent>")));
    // The text is not needed here; building the page lets the manager take up the new current
    // filter.
    page();
  }
  QString row(const char* key)
  {
    const QString text = page();
    // The result runs from the Name attribute to the end of its line, so attributes before Name,
    // such as Path, are not in it. A missing row gives empty text, on which a contains() check
    // fails.
    const int at = text.indexOf(QStringLiteral("Name=\"%1\"").arg(QLatin1String(key)));
    return at < 0 ? QString() : text.mid(at, text.indexOf(QLatin1Char('\n'), at) - at);
  }
  OdDbObjectId addPoint(const OdDbObjectId& layerId)
  {
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbPointPtr pPoint = OdDbPoint::createObject();
    pPoint->setDatabaseDefaults(m_pDb);
    const OdDbObjectId id = pSpace->appendOdDbEntity(pPoint);
    // The defaults set the layer too, so the wanted layer has to be set after them.
    pPoint->setLayer(layerId);
    return id;
  }
  // The menu's actions by title.
  static QAction* action(QMenu* menu, const char* title)
  {
    for (QAction* a : menu->actions())
      if (a->text() == QLatin1String(title))
        return a;
    return nullptr;
  }
  // With an answer, the name dialog gets it.
  void trigger(const char* title, const char* answer = nullptr)
  {
    // A new menu for each call, since the enabled entries and the check mark reflect the manager's
    // state when the menu is built. It has no parent, so the pointer owns it.
    std::unique_ptr<QMenu> menu(createFiltersContextMenu(m_manager.get(), nullptr));
    ASSERT_TRUE(menu);
    QAction* a = action(menu.get(), title);
    ASSERT_TRUE(a) << title;
    // The answer is arranged before the action runs, because the name is asked for inside
    // trigger(). An empty string is still an answer; only null means that none is given.
    if (answer)
      answerName(QString::fromUtf8(answer));
    // Qt ignores trigger() on a disabled action, so deleting and renaming need a filter other than
    // the root to be current.
    a->trigger();
  }
  // The queued refresh has run: the page the manager built last.
  QString refreshed()
  {
    QCoreApplication::processEvents();
    return m_manager->lastPageText();
  }
};

// Removing a condition takes one joining word with it: the one before it, or the one after it if
// the condition comes first. So OFF=="TRUE" OR NAME=="A" without OFF leaves NAME=="A". A variable
// counts only as a whole word outside quotes: NAME is not found in PLOTSTYLENAME, nor COLOR in the
// value "COLOR==".
TEST(LayerFilterExpression, ConditionsAreSetReplacedAndRemovedWithTheirJoiningWord)
{
  struct Case
  {
    const char* before;
    const char* variable;
    const char* value;  // null: remove the condition
    const char* after;
  };
  const Case cases[] = {
    {"", "NAME", "WALL*", "NAME==\"WALL*\""},
    {"NAME==\"WALL*\"", "PLOTSTYLENAME", "STYLE1", "NAME==\"WALL*\" AND PLOTSTYLENAME==\"STYLE1\""},
    {"NAME==\"WALL*\" AND PLOTSTYLENAME==\"STYLE1\"", "NAME", nullptr, "PLOTSTYLENAME==\"STYLE1\""},
    {"PLOTSTYLENAME==\"X\" AND NAME==\"A\"", "NAME", "B", "PLOTSTYLENAME==\"X\" AND NAME==\"B\""},
    {"PLOTSTYLENAME==\"X\" AND NAME==\"A\"", "NAME", nullptr, "PLOTSTYLENAME==\"X\""},
    {"NAME==\"A\" OR OFF==\"TRUE\"", "OFF", nullptr, "NAME==\"A\""},
    {"OFF==\"TRUE\" OR NAME==\"A\"", "OFF", nullptr, "NAME==\"A\""},
    {"OFF==\"TRUE\" and NAME==\"A\" AND COLOR==\"RED\"", "NAME", nullptr, "OFF==\"TRUE\"  AND COLOR==\"RED\""},
    {"NAME==\"COLOR==\" AND COLOR==\"RED\"", "COLOR", "BLUE", "NAME==\"COLOR==\" AND COLOR==\"BLUE\""},
    {"NAME==\"A\"", "COLOR", nullptr, "NAME==\"A\""},
  };
  for (const Case& c : cases)
  {
    QString buffer = QLatin1String(c.before);
    if (c.value)
      setExpressionCondition(buffer, QLatin1String(c.variable), QLatin1String(c.value));
    else
      removeExpressionCondition(buffer, QLatin1String(c.variable));
    // Only the outer spaces are trimmed. Taking a condition out of the middle leaves the spaces
    // from both sides, hence the two before AND in one expected text.
    EXPECT_EQ(buffer.trimmed(), QLatin1String(c.after)) << c.before << " / " << c.variable;
  }
  const QString buffer = QStringLiteral("PLOTSTYLENAME==\"X\" AND NAME==\"A\" AND USED==\"Maybe\"");
  EXPECT_EQ(expressionValue(buffer, QStringLiteral("NAME")), QStringLiteral("A")) << "not inside PLOTSTYLENAME";
  EXPECT_EQ(expressionValue(buffer, QStringLiteral("OFF")), QString());
  EXPECT_EQ(expressionValue(QStringLiteral("NAME==\"OFF==\""), QStringLiteral("OFF")), QString()) << "not in a value";
  // The cycle is absent, True, False and absent again, where empty text means no condition. The
  // stored value is read in either letter case.
  EXPECT_EQ(nextBooleanValue(QString(), QStringLiteral("USED")), QStringLiteral("True"));
  EXPECT_EQ(nextBooleanValue(QStringLiteral("USED==\"TRUE\""), QStringLiteral("USED")), QStringLiteral("False"));
  EXPECT_EQ(nextBooleanValue(QStringLiteral("USED==\"false\""), QStringLiteral("USED")), QString());
  EXPECT_EQ(nextBooleanValue(buffer, QStringLiteral("USED")), QStringLiteral("True")) << "neither true nor false";
}

TEST_F(LayerFiltersTest, TheRowsEditTheCurrentFilterAndNarrowTheGrid)
{
  addCurrentFilter(L"Task", L"");
  EXPECT_TRUE(row("FilterProperties").contains(QStringLiteral("VisibleName=\"Edit Properties Filter\" Hidden=\"false\"")));
  // The three-state cycle of a row, whatever the control sends.
  struct Step
  {
    const char* expression;
    const char* icon;
  };
  const Step cycle[] = {{"LOCKED==\"TRUE\"", "layer_unlock.png"},
                        {"LOCKED==\"FALSE\"", "layer_lock.png"},
                        {"", "layer_filter.png"}};
  for (const Step& step : cycle)
  {
    // The same value goes in on each round, so the next state can only come from the expression
    // stored so far.
    ASSERT_TRUE(edit("FILTER_LOCKED", QStringLiteral("false")));
    EXPECT_EQ(expression(), QLatin1String(step.expression));
    EXPECT_TRUE(row("FILTER_LOCKED").contains(QStringLiteral("Image=\":/data/images/layer/") + QLatin1String(step.icon)))
      << row("FILTER_LOCKED").toStdString();
  }
  // Three rounds led back to an empty expression, so this one sets TRUE again.
  ASSERT_TRUE(edit("FILTER_LOCKED"));
  // The current layer is listed although it is not locked, so under a filter that matches nothing
  // the count is 1, not 0.
  EXPECT_EQ(page().count(QStringLiteral("Type=\"row\"")), 2) << "Trees and the current layer 0";

  ASSERT_TRUE(edit("FILTER_NAME", QStringLiteral("wall*")));
  // The typed value is stored in capitals, and a further condition is joined with AND at the end.
  EXPECT_EQ(expression(), QStringLiteral("LOCKED==\"TRUE\" AND NAME==\"WALL*\""));
  EXPECT_TRUE(row("FILTER_NAME").contains(QStringLiteral("Value=\"WALL*\"")));
  EXPECT_EQ(page().count(QStringLiteral("Type=\"row\"")), 1) << "no locked wall: only the current layer";
  // Two steps take the row from TRUE through FALSE to no condition; the AND that followed it must
  // go as well.
  ASSERT_TRUE(edit("FILTER_LOCKED"));
  ASSERT_TRUE(edit("FILTER_LOCKED"));
  EXPECT_EQ(expression(), QStringLiteral("NAME==\"WALL*\""));
  // The layer is called "Walls" and the pattern is WALL*, so names match without regard to case.
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"Walls\" Type=\"row\"")));

  ASSERT_TRUE(edit("FILTER_COLOR", QStringLiteral("red")));
  EXPECT_EQ(expression(), QStringLiteral("NAME==\"WALL*\" AND COLOR==\"RED\""));
  // "None" and, further down, an empty value both remove the condition.
  ASSERT_TRUE(edit("FILTER_COLOR", QStringLiteral("None")));
  EXPECT_EQ(expression(), QStringLiteral("NAME==\"WALL*\""));
  ASSERT_TRUE(edit("FILTER_COLOR", QStringLiteral("red")));
  ASSERT_TRUE(edit("FILTER_COLOR", QString()));
  EXPECT_EQ(expression(), QStringLiteral("NAME==\"WALL*\""));
  ASSERT_TRUE(edit("FILTER_LINEWEIGHT", QStringLiteral("0.25 mm")));
  ASSERT_TRUE(edit("FILTER_NAME", QString()));
  EXPECT_EQ(expression(), QStringLiteral("LINEWEIGHT==\"0.25 MM\""));

  // A double quote would break the expression: refused, nothing changes.
  EXPECT_FALSE(edit("FILTER_NAME", QStringLiteral("a\" OR NAME==\"*")));
  EXPECT_EQ(expression(), QStringLiteral("LINEWEIGHT==\"0.25 MM\""));
}

TEST_F(LayerFiltersTest, AGroupFilterOrNoFilterHidesTheSectionAndRefusesItsKeys)
{
  OdLyLayerFilterPtr pGroup = createGroupFilterFromSelection(root().get(), QStringLiteral("Group"));
  ASSERT_TRUE(set(QStringLiteral("Filters/Tree/All/Group"), QStringLiteral("<setCurrent>")));
  EXPECT_TRUE(page().contains(QStringLiteral("Name=\"Group\" Type=\"string\" Image=\":/data/images/layer/"
                                             "layer_filter_group.png\" IsCurrent=\"true\"")));
  EXPECT_TRUE(row("FilterProperties").contains(QStringLiteral("VisibleName=\"\" Hidden=\"true\"")));
  EXPECT_TRUE(row("FILTER_NAME").contains(QStringLiteral("Hidden=\"true\"")));
  // The rows are hidden, but their keys can still be sent, so the manager has to refuse them
  // itself.
  EXPECT_FALSE(edit("FILTER_NAME", QStringLiteral("A")));
  EXPECT_FALSE(edit("FILTER_USED"));
  // A null pointer as current filter is a state of its own, apart from the root being current:
  // there is nothing to edit and nothing to remove.
  odlyGetLayerFilterManager(m_pDb)->setFilters(root(), OdLyLayerFilterPtr());
  EXPECT_TRUE(row("FilterProperties").contains(QStringLiteral("Hidden=\"true\"")));
  EXPECT_FALSE(edit("FILTER_NAME", QStringLiteral("A")));
  EXPECT_FALSE(set(QStringLiteral("LayersOperations/RemoveLayersFilter")));
}

TEST_F(LayerFiltersTest, TheToolbarKeysAddAndRemoveFilters)
{
  const QString add = QStringLiteral("LayersOperations/AddLayersFilter");
  const QString remove = QStringLiteral("LayersOperations/RemoveLayersFilter");
  EXPECT_FALSE(set(remove)) << "the root stays";
  ASSERT_TRUE(set(add));
  EXPECT_EQ(current()->name(), OdString(L"New Filter"));
  EXPECT_EQ(current()->parent(), root().get());
  EXPECT_TRUE(m_manager->rebuildFilterWidgets && m_manager->rebuildLayerWidgets);
  ASSERT_TRUE(set(add));
  EXPECT_EQ(current()->name(), OdString(L"New Filter 2")) << "a second one is still reachable by its path";
  // Both lie directly under the root, although the first new filter was current when the second
  // was added.
  EXPECT_EQ(root()->getNestedFilters().size(), 2u);
  ASSERT_TRUE(set(remove));
  EXPECT_EQ(current().get(), root().get());
  EXPECT_EQ(root()->getNestedFilters().size(), 1u);
}

TEST_F(LayerFiltersTest, EachManagerEditsTheExpressionOfItsOwnDrawing)
{
  OdDbDatabasePtr pOther = m_services.createDatabase(true, OdDb::kMetric);
  // The list holds a plain pointer, so the drawing is taken out again at the end, while pOther
  // still keeps it alive.
  m_console.open << pOther.get();
  addCurrentFilter(L"Walls", L"NAME==\"WALL*\"");
  std::unique_ptr<odqLayerPropertyManager> other(createLayerPropertyManager(pOther.get(), nullptr));
  ASSERT_TRUE(other);
  {
    // The inner block lets go of these filter pointers before the second manager reads the
    // drawing, and keeps their names free for the check at the end.
    OdLyLayerFilterPtr pRoot, pCurrent;
    odlyGetLayerFilterManager(pOther)->getFilters(pRoot, pCurrent);
    OdLyLayerFilterPtr p = createPropertyFilter(pRoot.get(), QStringLiteral("Off"));
    p->setFilterExpression(L"OFF==\"TRUE\"");
    odlyGetLayerFilterManager(pOther)->setFilters(pRoot, p);
  }
  // Makes the second manager the last to read an expression. One kept in common would make the
  // edit below start from OFF=="TRUE".
  ASSERT_TRUE(refreshPage(other.get()));
  // The first drawing's edit works on its own expression, not the one the
  // other manager read last.
  ASSERT_TRUE(edit("FILTER_LOCKED"));
  EXPECT_EQ(expression(), QStringLiteral("NAME==\"WALL*\" AND LOCKED==\"TRUE\""));
  OdLyLayerFilterPtr pRoot, pCurrent;
  odlyGetLayerFilterManager(pOther)->getFilters(pRoot, pCurrent);
  EXPECT_EQ(pCurrent->filterExpression(), OdString(L"OFF==\"TRUE\""));
  // The manager goes before its drawing leaves the list and is released.
  other.reset();
  m_console.open.removeAll(pOther.get());
}

TEST_F(LayerFiltersTest, PlotStyleNamesAreOfferedAndAnUnreadableExpressionIsToldOnce)
{
  {
    // The argument true has the dictionary created if the drawing has none. The block ends the
    // write access before the manager reads the names.
    OdDbDictionaryPtr pStyles = m_pDb->getPlotStyleNameDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    // Empty records are enough, since only the keys are offered as values.
    pStyles->setAt(L"Style1", OdDbXrecord::createObject());
    pStyles->setAt(L"Style2", OdDbXrecord::createObject());
  }
  QStringList values;
  ASSERT_TRUE(pagePossibleValues(m_manager.get(), QStringLiteral("LayersOperations/FilterProperties/FILTER_PLOTSTYLENAME"),
                                 &values, nullptr));
  EXPECT_TRUE(values.contains(QStringLiteral("Style1")) && values.contains(QStringLiteral("Style2")));

  m_console.printed.clear();
  // The filter takes this expression, but the manager cannot read it: it reports the filter by
  // name and lets no layer through except the current one.
  addCurrentFilter(L"Foreign", L"VPFROZEN==\"TRUE\"");
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("Foreign"))) << m_console.printed.toStdString();
  EXPECT_EQ(page().count(QStringLiteral("Type=\"row\"")), 1) << "only the current layer";
  EXPECT_TRUE(row("FILTER_NAME").contains(QStringLiteral("Value=\"\"")));
  m_console.printed.clear();
  page();
  EXPECT_TRUE(m_console.printed.isEmpty()) << "told once";
}

TEST_F(LayerFiltersTest, TheContextMenuOffersWhatTheCurrentFilterAllows)
{
  std::unique_ptr<QMenu> menu(createFiltersContextMenu(m_manager.get(), nullptr));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title(), QStringLiteral("Layer Filters"));
  QStringList titles;
  // The mark for disabled entries goes into the text, so one comparison covers titles, order and
  // state.
  for (QAction* a : menu->actions())
    titles << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
  EXPECT_EQ(titles, QStringList({QStringLiteral("Invert Layers Filter"), QStringLiteral("Create Layers Property Filter"),
                                 QStringLiteral("Create Layers Group Filter (from current selection)"),
                                 QStringLiteral("Delete Layers Filter (off)"),
                                 QStringLiteral("Rename Layers Filter (off)")}));
  EXPECT_TRUE(action(menu.get(), "Invert Layers Filter")->isCheckable());
  EXPECT_FALSE(action(menu.get(), "Invert Layers Filter")->isChecked());

  trigger("Invert Layers Filter");
  EXPECT_TRUE(m_manager->invertFilter);
  // Inverting changes which layers pass but not the filter tree, so the tree needs no rebuild.
  EXPECT_FALSE(m_manager->rebuildFilterWidgets);
  // Under inversion even the current layer is not listed, unlike with a filter that matches
  // nothing.
  EXPECT_EQ(refreshed().count(QStringLiteral("Type=\"row\"")), 0) << "inverted root: no layer";
  menu.reset(createFiltersContextMenu(m_manager.get(), nullptr));
  EXPECT_TRUE(action(menu.get(), "Invert Layers Filter")->isChecked());
  // Switches inversion off again, so the pages checked below are built in the normal way.
  trigger("Invert Layers Filter");

  trigger("Create Layers Property Filter", "Paving");
  EXPECT_EQ(root()->getNestedFilters().size(), 1u);
  EXPECT_EQ(current().get(), root().get()) << "the new filter does not become current";
  EXPECT_TRUE(refreshed().contains(QStringLiteral("Path=\"Filters/All\" Name=\"Paving\"")));
  // Refused names change nothing and say why.
  app()->messageBoxes.clear();
  // Differs from "Paving" only in case and still counts as the same name; the next one is refused
  // for its character. Each refusal shows one message box.
  trigger("Create Layers Property Filter", "paving");
  trigger("Create Layers Property Filter", "a|b");
  EXPECT_EQ(root()->getNestedFilters().size(), 1u);
  ASSERT_EQ(app()->messageBoxes.size(), 2);
  EXPECT_TRUE(app()->messageBoxes[0].contains(QStringLiteral("exists already")));
  trigger("Create Layers Property Filter", "");
  EXPECT_EQ(root()->getNestedFilters().size(), 1u) << "an empty answer";

  ASSERT_TRUE(set(QStringLiteral("Filters/Tree/All/Paving"), QStringLiteral("<setCurrent>")));
  menu.reset(createFiltersContextMenu(m_manager.get(), nullptr));
  EXPECT_TRUE(action(menu.get(), "Delete Layers Filter")->isEnabled());
  EXPECT_TRUE(action(menu.get(), "Rename Layers Filter")->isEnabled());
  createPropertyFilter(root().get(), QStringLiteral("Other"));
  // Siblings are compared without regard to case too, so OTHER collides with Other and the old
  // name stays.
  trigger("Rename Layers Filter", "OTHER");
  EXPECT_EQ(current()->name(), OdString(L"Paving")) << "a sibling's name";
  trigger("Rename Layers Filter", "Hard paving");
  EXPECT_EQ(current()->name(), OdString(L"Hard paving"));
  EXPECT_TRUE(refreshed().contains(QStringLiteral("Name=\"Hard paving\" Type=\"string\"")));

  // A nested filter deleted: its parent becomes current.
  trigger("Create Layers Property Filter", "Edges");
  // The path shows that the menu puts a new filter under the current one, whereas the toolbar key
  // adds it under the root.
  ASSERT_TRUE(set(QStringLiteral("Filters/Tree/All/Hard paving/Edges"), QStringLiteral("<setCurrent>")));
  trigger("Delete Layers Filter");
  EXPECT_EQ(current()->name(), OdString(L"Hard paving"));
  EXPECT_TRUE(current()->getNestedFilters().empty());
  EXPECT_FALSE(refreshed().contains(QStringLiteral("Edges")));
}

TEST_F(LayerFiltersTest, AGroupFilterCollectsTheLayersOfTheSelectionOnce)
{
  OdDbSelectionSetPtr pSelection = OdDbSelectionSet::createObject(m_pDb);
  pSelection->append(addPoint(m_walls));
  pSelection->append(addPoint(m_trees));
  pSelection->append(addPoint(m_walls));
  // Has to be set before the action runs, which reads the selection to build the group.
  m_console.selection = pSelection;
  trigger("Create Layers Group Filter (from current selection)", "Site");
  ASSERT_EQ(root()->getNestedFilters().size(), 1u);
  OdLyLayerGroupPtr pGroup = OdLyLayerGroup::cast(root()->getNestedFilters()[0]);
  ASSERT_FALSE(pGroup.isNull());
  EXPECT_EQ(pGroup->name(), OdString(L"Site"));
  // Three points on two layers give two ids, in the order in which the layers first occur: Walls,
  // then Trees.
  ASSERT_EQ(pGroup->layerIds().size(), 2u);
  EXPECT_EQ(pGroup->layerIds()[0], m_walls);
  EXPECT_EQ(pGroup->layerIds()[1], m_trees);
  ASSERT_TRUE(set(QStringLiteral("Filters/Tree/All/Site"), QStringLiteral("<setCurrent>")));
  const QString text = page();
  EXPECT_EQ(text.count(QStringLiteral("Type=\"row\"")), 3) << "Walls, Trees and the current layer";
  // Lets go of the selection set, which was created for this drawing, before the fixture is torn
  // down.
  m_console.selection = nullptr;
}

} // namespace
