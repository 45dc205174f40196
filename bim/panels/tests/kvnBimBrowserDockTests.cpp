// The "Bim Browser" dock over a drawn IFC house: construction, the context
// menu's actions per row, the view modes, the hover editors, the row click,
// the model actions (new site and building, moving walls, groups, deselect
// all, saving) and their errors at the console.
#include "kvnBimPanelsTestFixture.h"

#include "kvnBimBrowserDock.h"
#include "kvnBimVisDataTreeModel.h"
#include "kvnBimVisProjectTreeModel.h"
#include "kvnTristateDelegate.h"

#include "OdDAIModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QHoverEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QTreeView>

namespace
{
using kvn::ifc::model::RepresentationNode;
using Node = kvnIBimRepresentationNode;

// Puts a dock with installed models into a bare main window over the drawn house. The helpers take
// instance numbers of the house's IFC text and look each node up anew through the project
// instance, so they still give the right node after an action has rebuilt the tree. Node pointers
// kept by a test do not have that quality.
class BimBrowserDockTest : public kvntest::PanelsTest
{
protected:
  void SetUp() override
  {
    PanelsTest::SetUp();
    m_window.reset(new QMainWindow);
    // The window is registered before build, which docks into it. The recorded calls are cleared
    // so that a test can compare the whole list with what the dock did.
    app()->window = m_window.get();
    app()->dockCalls.clear();
    m_dock.reset(new kvnBimBrowserDock);
    m_dock->setCurrentDatabase(m_pDb);
    m_dock->build();
    // The house's text is turned into a project here, so whatever a derived fixture wants in it
    // has to be in the writer before SetUp runs.
    m_p = linkedAndDrawn(m_house.w);
    ASSERT_FALSE(m_p.isNull());
    m_dock->setupDbIfcTypesTree();
    auto* representation = new kvnBimVisProjectTreeModel(m_pDb, m_dock->representationTree());
    ASSERT_TRUE(representation->mergeWith(m_p->getRepresentationTree()));
    auto* types = new kvnBimVisProjectTreeModel(m_pDb, m_dock->typesTree());
    OdArray<OdDbObjectId> ids;
    ids.append(m_p->objectId());
    m_dock->setProjectInstanceIds(ids);
    // Let go before the tests start, because some of them open the same project for write, which a
    // pointer still holding it open would prevent.
    m_p.release();
    // The fixture keeps no pointer to the two models and reaches them through the dock from here
    // on.
    m_dock->installModels(representation, types);
  }
  void TearDown() override
  {
    // The dock goes first, while its window still exists, and the application's pointer is cleared
    // before the window is deleted, so that it never points to a dead one.
    m_dock.reset();
    app()->window = nullptr;
    m_window.reset();
    PanelsTest::TearDown();
  }
  kvnDbIfcProjectInstancePtr project() const
  {
    // Opens the first instance for read. The tests use the result as a temporary, which closes it
    // at the end of the statement; kept in a variable, it would stand in the way of a later open
    // for write.
    return kvnDbIfcProjectInstance::cast(m_dock->projectInstanceIds()[0].safeOpenObject());
  }
  std::shared_ptr<RepresentationNode> node(int number) const
  {
    return project()->getNode(instanceNumber(project(), number));
  }
  QModelIndex at(int number, int column = 0) const
  {
    const QModelIndex i = m_dock->representationModel()->findIndex(node(number).get(), true);
    // findIndex gives the row and sibling moves to the column asked for; an invalid index stays
    // invalid.
    return i.sibling(i.row(), column);
  }
  // Does by hand what opening the context menu on a row would need: a fresh index cache, the
  // current row and the action states. Call it again after an action that rebuilds the tree.
  void pick(int number)
  {
    m_dock->representationModel()->rebuildIndexCache();
    m_dock->representationView()->setCurrentIndex(at(number));
    m_dock->updateContextActions(m_dock->representationView());
  }
  // Walks the enumeration from kNewSite to kDeselectAll, so expected lists have to name the
  // actions in that order and not in the order of importance or of the alphabet.
  std::vector<std::string> enabledActions() const
  {
    std::vector<std::string> out;
    for (int a = kvnBimBrowserDock::kNewSite; a <= kvnBimBrowserDock::kDeselectAll; ++a)
      if (m_dock->contextAction(kvnBimBrowserDock::ContextAction(a))->isEnabled())
        out.push_back(m_dock->contextAction(kvnBimBrowserDock::ContextAction(a))->text().toStdString());
    return out;
  }
  OdDAIObjectIds extent(const char* type) const { return project()->getIfcModel()->getEntityExtent(type); }
  // An attribute that is unset or holds no string gives an empty text, so a comparison fails
  // without a crash.
  static QString nameOf(const OdDAIObjectId& id)
  {
    const OdRxValue v = id.openObject()->getAttr("name");
    return v.get<OdString>() ? v.get<OdString>()->toQString() : QString();
  }

  std::unique_ptr<QMainWindow> m_window;
  std::unique_ptr<kvnBimBrowserDock> m_dock;
  kvntest::PanelHouse m_house;
  kvnDbIfcProjectInstancePtr m_p;
};

TEST_F(BimBrowserDockTest, IsBuiltDockedLeftUnderItsKeyWithTheToolBarDisabledUntilModelsArrive)
{
  QDockWidget* dock = m_dock->dock();
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->objectName(), "BimVisBrowser");
  EXPECT_EQ(dock->windowTitle(), "Bim Browser");
  EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
  EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                  QDockWidget::DockWidgetFloatable);
  EXPECT_FALSE(dock->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(dock->parentWidget(), m_window.get());
  EXPECT_EQ(m_window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
  // The list was cleared just before the dock was made, so these two entries are all that was
  // recorded: one add, then one track, both under the same key.
  EXPECT_EQ(app()->dockCalls, (QStringList{QStringLiteral("add bim_vis_manager/browser 1 500 250"),
                                           QStringLiteral("track bim_vis_manager/browser")}));
  EXPECT_EQ(m_dock->representationView()->viewport()->findChild<QObject*>(), nullptr);
  // Only the two fixed entries are there, with no separator, because no named configuration has
  // been added.
  EXPECT_EQ(m_dock->configurationBox()->count(), 2);
  // The tool bar is enabled by now, as checked further down, yet its visibility actions are still
  // off: the two states are independent.
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(m_dock->configurationAction(i)->isEnabled());
  EXPECT_FALSE(m_dock->distanceAction()->isEnabled());
  // An icon made from a missing resource is simply empty in Qt, so the files are looked for by
  // path.
  for (const char* icon : {"show_hierarchy", "show_types", "show_groups", "show_layers", "save_visibility",
                           "save_visibility_as", "delete_visibility", "reset_visibility", "distance"})
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/data/images/command_toolbars/%1.png").arg(QLatin1String(icon))))
        << icon;

  // A second dock has its tool bar disabled until models are installed.
  kvnBimBrowserDock fresh;
  fresh.build();
  EXPECT_FALSE(fresh.toolBar()->isEnabled());
  EXPECT_EQ(fresh.representationView()->model(), nullptr);
  EXPECT_TRUE(m_dock->toolBar()->isEnabled());
  EXPECT_TRUE(m_dock->viewModeAction(kvnBimBrowserDock::kHierarchy)->isChecked());
  EXPECT_EQ(m_dock->representationView()->model(), m_dock->representationModel());
}

TEST_F(BimBrowserDockTest, TheMenuEnablesTheActionsOfTheRowsIfcType)
{
  // Without a current row only the action that needs no row is left; the rows after it add theirs
  // according to their IFC type.
  m_dock->representationView()->setCurrentIndex(QModelIndex());
  m_dock->updateContextActions(m_dock->representationView());
  EXPECT_EQ(enabledActions(), std::vector<std::string>{"Deselect all"});
  pick(m_house.project);
  EXPECT_EQ(enabledActions(), (std::vector<std::string>{"Save project as...", "Select by group...", "Deselect all"}));
  pick(m_house.site);
  EXPECT_EQ(enabledActions(), (std::vector<std::string>{"Create a new site", "Move selected element(s) here",
                                                        "Select by group...", "Deselect all"}));
  pick(m_house.building);
  EXPECT_EQ(enabledActions(), (std::vector<std::string>{"Create a new building", "Move selected element(s) here",
                                                        "Select by group...", "Deselect all"}));
  // A wall is neither a container to move things into nor a project to save, so just the two
  // general actions remain.
  pick(m_house.walls[0]);
  EXPECT_EQ(enabledActions(), (std::vector<std::string>{"Select by group...", "Deselect all"}));
}

TEST_F(BimBrowserDockTest, HierarchyAndDomainsSwapModelsGroupsAndLayersOnlyMoveTheCheck)
{
  QTreeView* view = m_dock->representationView();
  // The attribute view is filled first, so that the null models expected after the switch show
  // that it was emptied by the switch and not empty all along.
  m_dock->onRowClicked(at(m_house.walls[0]));
  ASSERT_NE(m_dock->attributeModel(), nullptr);
  m_dock->viewModeAction(kvnBimBrowserDock::kDomains)->trigger();
  EXPECT_EQ(view->model(), m_dock->typesModel());
  // Delegates belong to the model, so the view's columns 1 and 2 have to change with it; the hover
  // filter has to follow as well, or it would work with the indexes of the model just left.
  EXPECT_EQ(view->itemDelegateForColumn(1), m_dock->typesModel()->getSelectionDelegate());
  EXPECT_EQ(view->itemDelegateForColumn(2), m_dock->typesModel()->getVisibilityDelegate());
  EXPECT_EQ(m_dock->hoverFilter()->model(), m_dock->typesModel());
  EXPECT_EQ(m_dock->attributeModel(), nullptr);
  EXPECT_EQ(m_dock->attributeView()->model(), nullptr);
  EXPECT_TRUE(m_dock->viewModeAction(kvnBimBrowserDock::kDomains)->isChecked());
  EXPECT_FALSE(m_dock->viewModeAction(kvnBimBrowserDock::kHierarchy)->isChecked());

  // Groups and layers keep the model that was in place, here the types model from the step before,
  // and only the checked action changes.
  m_dock->viewModeAction(kvnBimBrowserDock::kGroups)->trigger();
  EXPECT_EQ(view->model(), m_dock->typesModel());
  EXPECT_TRUE(m_dock->viewModeAction(kvnBimBrowserDock::kGroups)->isChecked());
  EXPECT_FALSE(m_dock->viewModeAction(kvnBimBrowserDock::kDomains)->isChecked());
  m_dock->viewModeAction(kvnBimBrowserDock::kLayers)->trigger();
  EXPECT_TRUE(m_dock->viewModeAction(kvnBimBrowserDock::kLayers)->isChecked());
  EXPECT_FALSE(m_dock->viewModeAction(kvnBimBrowserDock::kGroups)->isChecked());

  // Going back is tested too, since the delegates and the hover filter have to return with the
  // model.
  m_dock->viewModeAction(kvnBimBrowserDock::kHierarchy)->trigger();
  EXPECT_EQ(view->model(), m_dock->representationModel());
  EXPECT_EQ(view->itemDelegateForColumn(2), m_dock->representationModel()->getVisibilityDelegate());
  EXPECT_EQ(m_dock->hoverFilter()->model(), m_dock->representationModel());
}

TEST_F(BimBrowserDockTest, HoverOpensTheEditorsOfTheRowUnderThePointerAndClosesThoseBefore)
{
  QTreeView* view = m_dock->representationView();
  // The window needs a size and has to be shown with its rows expanded, because visualRect is
  // empty for a row that is not laid out and the pointer position would then hit nothing.
  m_window->resize(800, 600);
  m_window->show();
  view->expandAll();
  auto hover = [&](const QModelIndex& index) {
    const QPoint pos = view->visualRect(index).center();
    // Sent straight to the viewport, so the test does not depend on the real mouse. Old and new
    // position are the same, as only the current one matters here.
    QHoverEvent event(QEvent::HoverMove, pos, pos);
    QApplication::sendEvent(view->viewport(), &event);
  };
  const QModelIndex project = m_dock->representationModel()->index(0, 0);
  const QModelIndex site = m_dock->representationModel()->index(0, 0, project);
  hover(project);
  EXPECT_TRUE(view->isPersistentEditorOpen(project.sibling(0, 1)));
  EXPECT_TRUE(view->isPersistentEditorOpen(project.sibling(0, 2)));
  // Another column of the same row must leave the editors open; closing and opening them on each
  // small move would make them flicker.
  hover(project.sibling(0, 3));
  EXPECT_TRUE(view->isPersistentEditorOpen(project.sibling(0, 1)));
  // A different row closes both editors of the former one before its own are checked, so at most
  // one row has editors.
  hover(site);
  EXPECT_FALSE(view->isPersistentEditorOpen(project.sibling(0, 1)));
  EXPECT_FALSE(view->isPersistentEditorOpen(project.sibling(0, 2)));
  EXPECT_TRUE(view->isPersistentEditorOpen(site.sibling(0, 2)));
  EXPECT_EQ(m_dock->visibilityEditorIndex(), site.sibling(0, 2));
}

TEST_F(BimBrowserDockTest, ARowClickShowsTheAttributesOfItsIfcInstanceOrItsDrawingEntity)
{
  m_dock->onRowClicked(at(m_house.walls[0]));
  kvnBimVisDataTreeModel* model = m_dock->attributeModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(m_dock->attributeView()->model(), model);
  ASSERT_GE(model->rowCount(), 2);
  EXPECT_EQ(model->data(model->index(0, 0)).toString(), "globalid");
  EXPECT_EQ(model->data(model->index(1, 0)).toString(), "name");

  // A drawing entity's node without an IFC instance: the entity's tree in the project's version.
  auto entityNode = RepresentationNode::create();
  entityNode->setDataType(Node::Product);
  entityNode->setReprInstId(node(m_house.walls[1])->getReprInstId(), true);
  entityNode->setIfcProjectInstanceId(m_dock->projectInstanceIds()[0]);
  const std::shared_ptr<Node> site = node(m_house.site);
  entityNode->setParent(site);
  site->appendChild(entityNode, false);
  m_dock->representationModel()->rebuildIndexCache();
  // The cache was rebuilt just above, since the model was made before this node was appended.
  const QModelIndex entityRow = m_dock->representationModel()->findIndex(entityNode.get(), false);
  {
    // The block closes the project again before the click, which has to read it; the same holds
    // for the second block below.
    kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::cast(m_dock->projectInstanceIds()[0].safeOpenObject(OdDb::kForWrite));
    p->setIfcVersion(kvn::ifc::kIfc4);
  }
  m_dock->onRowClicked(entityRow);
  ASSERT_NE(m_dock->attributeModel()->getDataTree(), nullptr);
  EXPECT_EQ(m_dock->attributeModel()->getDataTree()->getDwgId(), entityNode->getReprInstId());
  {
    kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::cast(m_dock->projectInstanceIds()[0].safeOpenObject(OdDb::kForWrite));
    // With the version unknown no tree can be made for the entity. The click still leaves a model
    // in place, but one without a tree and with 0 rows, so the former attributes do not stay on
    // show.
    p->setIfcVersion(kvn::ifc::kVersionUnknown);
  }
  m_dock->onRowClicked(entityRow);
  EXPECT_EQ(m_dock->attributeModel()->getDataTree(), nullptr);
  EXPECT_EQ(m_dock->attributeModel()->rowCount(), 0);

  // The module's reset empties the view.
  m_dock->resetIfcDataTree();
  EXPECT_EQ(m_dock->attributeView()->model(), nullptr);
}

// The first wall of the house built of two layers.
class BimBrowserLayeredWallTest : public BimBrowserDockTest
{
protected:
  // Adds to the house's text in the constructor because the fixture's SetUp, which runs later,
  // builds the project from it. The instances are written from the inside out, as each one refers
  // to numbers already given: materials, layers, set, usage, and last the relation that ties the
  // usage to the first wall.
  BimBrowserLayeredWallTest()
  {
    ifcfix::Writer& w = m_house.w;
    const int brick = w.add("IFCMATERIAL('Brick',$,'Masonry')");
    const int air = w.add("IFCMATERIAL('Air',$,$)");
    const int outer = w.add("IFCMATERIALLAYER(" + ifcfix::ref(brick) + ",0.115,.F.,'Outer leaf',$,'Masonry',1)");
    const int cavity = w.add("IFCMATERIALLAYER(" + ifcfix::ref(air) + ",0.05,.T.,'Cavity',$,$,$)");
    const int set = w.add("IFCMATERIALLAYERSET(" + ifcfix::refs({outer, cavity}) + ",'Cavity wall',$)");
    // The offset centres the layers on the wall's axis: 0.115 + 0.05 is 0.165, and half of that is
    // 0.0825, taken negative because the layers then build up in the positive direction.
    const int usage = w.add("IFCMATERIALLAYERSETUSAGE(" + ifcfix::ref(set) + ",.AXIS2.,.POSITIVE.,-0.0825,$)");
    w.add("IFCRELASSOCIATESMATERIAL(" + w.guid() + ",$,$,$," + ifcfix::refs({m_house.walls[0]}) + "," +
          ifcfix::ref(usage) + ")");
  }
  // The child row of that name, invalid when there is none.
  static QModelIndex child(const QAbstractItemModel* model, const QModelIndex& parent, const char* name)
  {
    // Compares the texts of column 0, one level deep, and takes the first match, so it suits only
    // rows whose names are unique under their parent.
    for (int r = 0; r < model->rowCount(parent); ++r)
      if (model->data(model->index(r, 0, parent)).toString() == QLatin1String(name))
        return model->index(r, 0, parent);
    return QModelIndex();
  }
  static QString value(const QAbstractItemModel* model, const QModelIndex& parent, const char* name)
  {
    const QModelIndex i = child(model, parent, name);
    return i.isValid() ? model->data(i.sibling(i.row(), 1)).toString() : QStringLiteral("<none>");
  }
};

TEST_F(BimBrowserLayeredWallTest, ClickingALayeredWallShowsItsLayersUnderItsMaterial)
{
  m_dock->onRowClicked(at(m_house.walls[0]));
  const kvnBimVisDataTreeModel* model = m_dock->attributeModel();
  ASSERT_NE(model, nullptr);
  const QModelIndex properties = child(model, QModelIndex(), "properties");
  ASSERT_TRUE(properties.isValid());
  const QModelIndex material = child(model, properties, "material");
  ASSERT_TRUE(material.isValid());
  // Column 2 holds the IFC type, which shows that the row stands for the usage and not for the set
  // or a single material.
  EXPECT_EQ(model->data(material.sibling(material.row(), 2)).toString(), "ifcmateriallayersetusage");
  EXPECT_EQ(value(model, material, "layersetname"), "Cavity wall");
  EXPECT_EQ(value(model, material, "totalthickness"), "0.165");
  EXPECT_EQ(value(model, material, "layersetdirection"), "AXIS2");
  EXPECT_EQ(value(model, material, "directionsense"), "POSITIVE");
  EXPECT_EQ(value(model, material, "offsetfromreferenceline"), "-0.0825");
  const QModelIndex layers = child(model, material, "materiallayers");
  ASSERT_TRUE(layers.isValid());
  ASSERT_EQ(model->rowCount(layers), 2);
  // Each layer's row is found by the layer's own name, while its material is a row below it with a
  // name of its own, "Brick" under "Outer leaf".
  const QModelIndex outer = child(model, layers, "Outer leaf");
  ASSERT_TRUE(outer.isValid());
  EXPECT_EQ(value(model, outer, "layerthickness"), "0.115");
  EXPECT_EQ(value(model, outer, "isventilated"), "false");
  EXPECT_EQ(value(model, outer, "priority"), "1");
  EXPECT_EQ(value(model, outer, "category"), "Masonry");
  EXPECT_EQ(value(model, child(model, outer, "material"), "name"), "Brick");
  EXPECT_EQ(value(model, child(model, layers, "Cavity"), "isventilated"), "true");

  // A wall without a material shows none; its attribute rows are unchanged.
  m_dock->onRowClicked(at(m_house.walls[1]));
  const QModelIndex otherProperties = child(m_dock->attributeModel(), QModelIndex(), "properties");
  // Passes both when there is no properties row at all and when there is one without a material
  // below it.
  EXPECT_FALSE(otherProperties.isValid() && child(m_dock->attributeModel(), otherProperties, "material").isValid());
  EXPECT_EQ(m_dock->attributeModel()->data(m_dock->attributeModel()->index(0, 0)).toString(), "globalid");
}

TEST_F(BimBrowserDockTest, AProjectRowShowsItsUnitsAsLabels)
{
  m_dock->onRowClicked(at(m_house.project));
  kvnBimVisDataTreeModel* model = m_dock->attributeModel();
  ASSERT_NE(model, nullptr);
  // Stays invalid if no top row is called "units", which the assertion after the loop catches
  // before the rows below are read.
  QModelIndex units;
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->data(model->index(r, 0)).toString() == QLatin1String("units"))
      units = model->index(r, 0);
  ASSERT_TRUE(units.isValid());
  QStringList rows;
  // Name and value are joined by a bar, so that one comparison checks the number of rows, their
  // order and both columns.
  for (int r = 0; r < model->rowCount(units); ++r)
    rows << model->data(model->index(r, 0, units)).toString() + QLatin1Char('|') +
                model->data(model->index(r, 1, units)).toString();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Metre|Length unit"), QStringLiteral("Radian|Plane angle unit")}));
}

TEST_F(BimBrowserDockTest, NewSitesAndBuildingsAreNumberedAfterThoseInTheProject)
{
  pick(m_house.site);
  QTreeView* view = m_dock->representationView();
  // Two rows are opened and the wall is left closed, so that the checks after the rebuild can tell
  // a restored state from one where everything is expanded or collapsed.
  view->expand(at(m_house.site));
  view->expand(at(m_house.building));
  m_dock->contextAction(kvnBimBrowserDock::kNewSite)->trigger();
  OdDAIObjectIds sites = extent("ifcsite");
  // The house has one site of its own, which does not use up a number: the first new one is "Site
  // 1" and the next "Site 2". The new site is read as the last of the extent.
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(nameOf(sites[1]), "Site 1");
  EXPECT_EQ(m_console.printed, "");
  // The project's tree is built again: the row picked and the rows open are
  // still so, on the new tree's nodes.
  EXPECT_EQ(view->currentIndex().internalPointer(), node(m_house.site).get());
  EXPECT_TRUE(view->isExpanded(at(m_house.site)));
  EXPECT_TRUE(view->isExpanded(at(m_house.building)));
  EXPECT_FALSE(view->isExpanded(at(m_house.walls[0])));
  // The tree shows the new site, in the dock too.
  EXPECT_TRUE(project()->getNode(sites[1]) != nullptr);
  EXPECT_TRUE(m_dock->representationModel()->findIndex(project()->getNode(sites[1]).get(), false).isValid());

  // Picked again because the action rebuilt the tree; the second site shows that the numbering
  // goes on and does not repeat.
  pick(m_house.site);
  m_dock->contextAction(kvnBimBrowserDock::kNewSite)->trigger();
  sites = extent("ifcsite");
  ASSERT_EQ(sites.size(), 3u);
  EXPECT_EQ(nameOf(sites[2]), "Site 2");

  // Buildings are counted apart from sites, so two new sites do not keep the first new building
  // from being number 1.
  pick(m_house.building);
  m_dock->contextAction(kvnBimBrowserDock::kNewBuilding)->trigger();
  const OdDAIObjectIds buildings = extent("ifcbuilding");
  ASSERT_EQ(buildings.size(), 2u);
  EXPECT_EQ(nameOf(buildings[1]), "Building 1");
}

TEST_F(BimBrowserDockTest, SelectedWallsMoveUnderAnotherBuildingWithACopyOfTheirStorey)
{
  pick(m_house.building);
  m_dock->contextAction(kvnBimBrowserDock::kNewBuilding)->trigger();
  // Kept as an object id, not as a node, since the id is still good when the tree is built again.
  const OdDAIObjectId target = extent("ifcbuilding")[1];
  node(m_house.walls[0])->setSelected(Qt::Checked);
  node(m_house.walls[1])->setSelected(Qt::Checked);
  // The walls are marked on their nodes, and the first is also put into the working selection, so
  // the check after the move can show that the action empties that selection.
  m_console.working->append(node(m_house.walls[0])->getReprInstId());
  m_dock->representationModel()->rebuildIndexCache();
  // The same steps as pick, written out because the new building is known by its id and has no
  // number from the house.
  m_dock->representationView()->setCurrentIndex(
      m_dock->representationModel()->findIndex(project()->getNode(target).get(), false));
  m_dock->updateContextActions(m_dock->representationView());
  m_dock->contextAction(kvnBimBrowserDock::kMoveHere)->trigger();
  EXPECT_EQ(m_console.printed, "");
  EXPECT_EQ(m_console.working->numEntities(), 0u);
  const OdDAIObjectIds storeys = extent("ifcbuildingstorey");
  // One storey from the house and one copy: a wall cannot hang directly under a building here, so
  // its storey is made anew below the target.
  ASSERT_EQ(storeys.size(), 2u);
  // The copy stands under the new building and holds both walls; the third stays.
  const std::shared_ptr<RepresentationNode> copy = project()->getNode(storeys[1]);
  ASSERT_NE(copy, nullptr);
  std::vector<std::uint64_t> below;
  // The copy itself and nodes without an IFC object are left out, so what remains are the elements
  // below the storey.
  copy->traverse([&](Node* n) {
    if (!n->getDAIObjId().isNull() && n != copy.get())
      below.push_back(n->getDAIObjId().getHandle());
  });
  // Sorted because the order in which the walls were moved is not part of what is tested.
  std::sort(below.begin(), below.end());
  EXPECT_EQ(below, (std::vector<std::uint64_t>{std::uint64_t(m_house.walls[0]), std::uint64_t(m_house.walls[1])}));
  EXPECT_EQ(copy->getParent()->getDAIObjId(), target);
  // The wall's parent is a level between it and the storey, hence the two steps up; the storey is
  // still the original one.
  EXPECT_EQ(node(m_house.walls[2])->getParent()->getParent()->getDAIObjId(), instanceNumber(project(), m_house.storey));
}

TEST_F(BimBrowserDockTest, GroupsSelectTheirMembersAndDeselectAllClearsEverySelection)
{
  // The picked wall is not what gets selected: the members come from the group chosen in the
  // dialog, whatever row the action was called on.
  pick(m_house.walls[2]);
  m_dock->contextAction(kvnBimBrowserDock::kSelectByGroup)->trigger();
  QDialog* dialog = m_window->findChild<QDialog*>(QStringLiteral("SelectByGroup"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Select by group");
  EXPECT_EQ(dialog->findChild<QComboBox*>()->itemText(0), "Outer");
  // The first button found is the one that carries out the selection; the dialog is hidden
  // afterwards but can still be examined through the pointer.
  dialog->findChild<QPushButton*>()->click();
  EXPECT_FALSE(dialog->isVisible());
  // The two members are selected in different ways. The first wall has a drawn entity, which goes
  // into the working selection; the other shows as a checked node and adds no entity, so the count
  // is 1.
  const OdDbObjectId drawn = node(m_house.walls[0])->getReprInstId();
  EXPECT_TRUE(m_console.working->isMember(drawn));
  EXPECT_EQ(m_console.working->numEntities(), 1u);
  EXPECT_EQ(node(m_house.bare)->isSelected(), Qt::Checked);
  EXPECT_EQ(m_console.applied, 1);

  m_dock->contextAction(kvnBimBrowserDock::kDeselectAll)->trigger();
  EXPECT_EQ(m_console.working->numEntities(), 0u);
  EXPECT_EQ(node(m_house.bare)->isSelected(), Qt::Unchecked);
  // The empty cache shows that deselecting also drops the stored indexes, which is why pick
  // rebuilds the cache before it looks up a row.
  EXPECT_TRUE(m_dock->representationModel()->isIndexCacheEmpty());
}

TEST_F(BimBrowserDockTest, DistanceSendsDistToTheConsole)
{
  // The action starts out disabled, and triggering a disabled QAction does nothing.
  m_dock->distanceAction()->setEnabled(true);
  m_dock->distanceAction()->trigger();
  EXPECT_EQ(m_console.last.text, "dist");
  EXPECT_FALSE(m_console.last.echo);
}

TEST_F(BimBrowserDockTest, SavingAProjectWritesItRemembersTheFolderAndReportsAFailure)
{
  EXPECT_EQ(kvnBimBrowserDock::ifcFileFilter(), "Ifc files (*.ifc)");
  const QString path = m_folder.path() + QStringLiteral("/out/saved.ifc");
  // The folder has to exist beforehand, because the case further down relies on saving to a
  // missing folder being an error.
  QDir().mkpath(m_folder.path() + QStringLiteral("/out"));
  QString askedIn;
  // Takes the place of the file dialog, which would wait for a user, and notes the folder it was
  // asked to start in.
  m_dock->askSaveFileName = [&](const QString& folder) {
    askedIn = folder;
    return path;
  };
  pick(m_house.project);
  m_dock->contextAction(kvnBimBrowserDock::kSaveProject)->trigger();
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(m_console.printed, "");
  // What is stored is the folder of the saved file, without the file name.
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->appSettings()->value(QString::fromLatin1(kvnBimBrowserDock::kLastFolderKey)).toString(),
            m_folder.path() + QStringLiteral("/out"));

  const QString bad = m_folder.path() + QStringLiteral("/missing/folder/saved.ifc");
  m_dock->askSaveFileName = [&](const QString& folder) {
    askedIn = folder;
    return bad;
  };
  m_dock->contextAction(kvnBimBrowserDock::kSaveProject)->trigger();
  // The second question starts in the folder stored by the first, successful save; the failed one
  // then names its full path at the console, so the user can see which file was not written.
  EXPECT_EQ(askedIn, m_folder.path() + QStringLiteral("/out"));
  EXPECT_TRUE(m_console.printed.contains(bad)) << m_console.printed.toStdString();
}

TEST_F(BimBrowserDockTest, AnActionWithoutProjectInstanceSaysSoAtTheConsole)
{
  pick(m_house.site);
  const OdArray<OdDbObjectId> ids = m_dock->projectInstanceIds();
  // The action stays enabled from the pick before, so it can still be triggered although no
  // project is left for it.
  m_dock->setProjectInstanceIds(OdArray<OdDbObjectId>());
  m_dock->contextAction(kvnBimBrowserDock::kNewSite)->trigger();
  EXPECT_TRUE(m_console.printed.startsWith("Create a new site: ")) << m_console.printed.toStdString();
  // An entry of another class is refused; an erased one is passed over.
  OdArray<OdDbObjectId> wrong;
  // The dictionary is a valid object that opens without trouble, so it is its class that is
  // refused and not the id.
  wrong.append(m_pDb->getNamedObjectsDictionaryId());
  m_dock->setProjectInstanceIds(wrong);
  m_console.printed.clear();
  m_dock->contextAction(kvnBimBrowserDock::kNewSite)->trigger();
  EXPECT_EQ(m_console.printed, QStringLiteral("Create a new site: ") + OdError(eNotThatKindOfClass).description().toQString());
  // Put back before the next line, because project() takes element 0 of this list. One site then
  // shows that neither failed action left anything in the project.
  m_dock->setProjectInstanceIds(ids);
  EXPECT_EQ(extent("ifcsite").size(), 1u);
  // Called directly, the method reports a null model by its return value and raises no error.
  EXPECT_EQ(m_dock->projectTreeModelChanged(nullptr, node(m_house.site)), eNullPtr);
}
} // namespace
