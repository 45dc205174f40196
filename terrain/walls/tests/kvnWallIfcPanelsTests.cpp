// The garden wall's two IFC parts: their attributes and property sets as BIM
// data trees, the panels and the "Configure PSets" dialog that switches a
// set in the record and the panel at once, the part counts and meshes, the
// export's answers, and the BIM page that embeds the four panels.
#include "kvnWallTestFixture.h"

#include "OdDbXmlPropWall.h"
#include "OdPropContext.h"
#include "kvnIfcDataTree.h"
#include "kvnWallIfcPanels.h"
#include "kvnWallPSetsDialog.h"

#include "OdStaticRxObject.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>

using kvn::ifc::AttribDataNode;

namespace {

std::shared_ptr<AttribDataNode> rootOf(const OdDbObjectId& id)
{
  auto root = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  root->setDwgId(id);
  return root;
}

// Reads column 0 of the direct children in row order, without descending. An invalid parent index
// stands for the top level, as in any Qt model.
QStringList namesUnder(const QAbstractItemModel& m, const QModelIndex& parent)
{
  QStringList names;
  for (int r = 0; r < m.rowCount(parent); ++r)
    names << m.data(m.index(r, 0, parent)).toString();
  return names;
}

// The sets of the "as wall" group the panel of the layout shows.
QStringList shownClassSets(const kvnDbWallIfcData& record)
{
  // A property set panel must have been built for the record before this call, because its panels
  // are dereferenced here. The model is fetched on each call, so the names come from the current
  // tree even after a switch has replaced it.
  const QAbstractItemModel& m = *record.panels->propertySetsModel->getModel();
  // Row 0 at the top is the group of all sets, and its own row 0 is the "as wall" group.
  const QModelIndex group = m.index(0, 0, QModelIndex());
  return namesUnder(m, m.index(0, 0, group));
}

} // namespace

class WallIfcTest : public WallFixture
{
};

TEST_F(WallIfcTest, EachPartGivesItsSixAttributesInOrder)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  const struct
  {
    unsigned long part;
    const char* predefined;
    const char* enumType;
    const char* visName;
  } parts[] = { { 0, "RETAININGWALL", "ifcwalltypeenum", "Wall" }, { 1, "COPING", "ifccoveringtypeenum", "Covering" } };
  for (const auto& p : parts)
  {
    auto root = rootOf(wall->objectId());
    // This function gets no wall, only the node, so the drawing id set by rootOf is what leads it
    // to the wall.
    ASSERT_TRUE(kvn::ifc::collectElementAttrs(root, p.part, kvn::ifc::kIfc4x3));
    const kvnDbWallIfcData& record = p.part == 0 ? *wall->getWallIfcData() : *wall->getCoveringIfcData();
    const auto& rows = *root->getChildren();
    // Must stop the test on a mismatch, since rows 0 to 5 are indexed below.
    ASSERT_EQ(rows.size(), 6u);
    const char* names[] = { "globalid", "name", "description", "objecttype", "tag", "predefinedtype" };
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_EQ(rows[i]->getName(), QString::fromLatin1(names[i]));
      EXPECT_EQ(rows[i]->getDataType(), 22);
    }
    EXPECT_EQ(rows[0]->getValue(), QString::fromLatin1(record.globalId.c_str()));
    EXPECT_EQ(rows[0]->getType(), "ifcgloballyuniqueid");
    EXPECT_EQ(rows[2]->getType(), "ifctext");
    EXPECT_EQ(rows[5]->getValue(), QString::fromLatin1(p.predefined));
    EXPECT_EQ(rows[5]->getType(), QString::fromLatin1(p.enumType));
    // The GUID answered for a part and its "globalid" row both come from the same record, so they
    // must agree.
    EXPECT_EQ(wall->getGUID(p.part), record.globalId.text());
    EXPECT_EQ(wall->getSubentVisName(p.part), OdString(p.visName));
  }
  EXPECT_NE(wall->getGUID(0), wall->getGUID(1));
  EXPECT_EQ(wall->getSubentCount(), 2u);
  EXPECT_EQ(wall->getVisDataSubentCount(), 2u);
  EXPECT_TRUE(wall->getSubentVisName(2).isEmpty());

  // Another part adds nothing; a bad version or no node is refused.
  auto root = rootOf(wall->objectId());
  EXPECT_TRUE(wall->collectElementAttrs(root, 2, kvn::ifc::kIfc4x3));
  EXPECT_TRUE(root->getChildren()->empty());
  EXPECT_FALSE(wall->collectElementAttrs(root, 0, kvn::ifc::kVersionUnknown));
  EXPECT_FALSE(wall->collectElementAttrs(nullptr, 0, kvn::ifc::kIfc4x3));
  // True here means accepted, not that something was added. The same root serves all the calls of
  // this block, so the final emptiness check covers this one too.
  EXPECT_TRUE(wall->collectMaterial(root, 0, kvn::ifc::kIfc2x3));
  EXPECT_FALSE(wall->collectInverses(root, 0, kvn::ifc::Version(4)));
  EXPECT_TRUE(root->getChildren()->empty());

  // An erased wall names nothing to collect from.
  const OdDbObjectId id = wall->objectId();
  // The id is taken first because the pointer is given up here. Releasing it closes the wall, so
  // the collector meets an erased object when it tries to open the id.
  wall->erase();
  wall.release();
  EXPECT_FALSE(kvn::ifc::collectElementAttrs(rootOf(id), 0, kvn::ifc::kIfc4x3));
}

TEST_F(WallIfcTest, TheBimBrowserTreeOfAPartIsWhatItsCollectorsGive)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  const std::shared_ptr<AttribDataNode> tree = AttribDataNode::getDataTree(wall->objectId(), 1, kvn::ifc::kIfc4x3);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getDwgId(), wall->objectId());
  EXPECT_EQ(tree->getDataType(), AttribDataNode::Element);
  // The tree may hold more than the attributes, hence "at least". The six attributes come first,
  // which makes index 5 the predefined type.
  ASSERT_GE(tree->getChildren()->size(), 6u);
  EXPECT_EQ((*tree->getChildren())[5]->getValue(), "COPING");
  EXPECT_EQ(AttribDataNode::getDataTree(wall->objectId(), 1, kvn::ifc::kVersionUnknown), nullptr);
}

TEST_F(WallIfcTest, ThePropertySetPanelShowsTheEnabledSetsAndTheDialogSwitchesThemAtOnce)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  const kvnDbWallIfcData& record = *wall->getWallIfcData();
  EXPECT_FALSE(wall->collectPSetsAndQSets(rootOf(wall->objectId()), 0, kvn::ifc::kIfc4));

  // The last two arguments are the part and the kind of panel: kind 1 fills propertySetsLayout,
  // kind 0 fills attributesLayout.
  buildIfcDataPanel(record, wall->objectId(), 0, 1);
  ASSERT_TRUE(record.panels && record.panels->propertySetsLayout);
  QVBoxLayout& layout = *record.panels->propertySetsLayout;
  // The order in the layout matters below: the button is item 0 and the tree view item 1.
  ASSERT_EQ(layout.count(), 2);
  QPushButton* button = qobject_cast<QPushButton*>(layout.itemAt(0)->widget());
  QTreeView* view = qobject_cast<QTreeView*>(layout.itemAt(1)->widget());
  ASSERT_TRUE(button && view);
  EXPECT_EQ(button->text(), "Configure PSets");
  EXPECT_EQ(view->model(), record.panels->propertySetsModel->getModel().get());

  const QAbstractItemModel& m = *view->model();
  ASSERT_EQ(m.rowCount(QModelIndex()), 1) << "the sets' group straight under the root";
  const QModelIndex group = m.index(0, 0, QModelIndex());
  // The columns of the model are name (0), value (1) and type (2).
  EXPECT_EQ(m.data(m.index(0, 2, QModelIndex())).toString(), "psets");
  EXPECT_EQ(namesUnder(m, group), (QStringList{ "as wall", "as element", "as product" }));
  QStringList all;
  for (const auto& set : record.classPropertySets)
    all << QString::fromStdWString(set.first);
  EXPECT_EQ(shownClassSets(record), all);
  ASSERT_TRUE(all.contains("Pset_WallCommon"));
  // This row number serves three places: the list of names, the "as wall" group of the tree and
  // table 0 of the dialog. They agree because all of them follow the map's order and every set is
  // enabled at this point.
  const int row = int(all.indexOf("Pset_WallCommon"));
  const QModelIndex common = m.index(row, 0, m.index(0, 0, group));
  const auto& props = record.classPropertySets.at(L"Pset_WallCommon")->getProps();
  ASSERT_EQ(m.rowCount(common), int(props.size()));
  EXPECT_EQ(m.data(m.index(0, 0, common)).toString(), QString::fromStdWString(props.begin()->first));
  EXPECT_EQ(m.data(m.index(0, 1, common)).toString(), props.begin()->second.value.toQString());
  // Kept as text because the switch below gives the panel a new tree, after which the indexes
  // taken so far are no longer valid to use.
  const QString firstValue = m.data(m.index(0, 1, common)).toString();

  // The button's dialog: unchecking the set takes it out of the record and
  // the panel at once, checking it brings it back with its values.
  QStringList seen[2];
  // The click below opens a modal dialog and does not return until it closes, so the steps inside
  // it have to be queued beforehand. The timer fires in the dialog's event loop. If no such dialog
  // is active, seen[1] stays empty and its comparison with the full list fails.
  QTimer::singleShot(0, [&] {
    kvnWallPSetsDialog* dialog = dynamic_cast<kvnWallPSetsDialog*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    QTableWidgetItem* item = dialog->table(0)->item(row, 0);
    // Changing the check state is enough, with no confirming step. The shown sets are captured
    // straight away, before the box is checked again.
    item->setCheckState(Qt::Unchecked);
    seen[0] = shownClassSets(record);
    EXPECT_FALSE(record.classPropertySets.at(L"Pset_WallCommon")->getDoEnable());
    item->setCheckState(Qt::Checked);
    seen[1] = shownClassSets(record);
    // Ends the modal loop so that click() can return; without it the test would hang.
    dialog->close();
  });
  button->click();
  QStringList without = all;
  without.removeAll("Pset_WallCommon");
  EXPECT_EQ(seen[0], without);
  EXPECT_EQ(seen[1], all);
  EXPECT_EQ(view->model(), record.panels->propertySetsModel->getModel().get()) << "the panel shows the new tree";
  const QAbstractItemModel& again = *view->model();
  // The index is built anew from the view's present model: the sets' group, then "as wall", then
  // the same row as before. An equal value shows that switching a set off and on keeps its
  // contents.
  const QModelIndex back = again.index(row, 0, again.index(0, 0, again.index(0, 0, QModelIndex())));
  EXPECT_EQ(again.data(again.index(0, 1, back)).toString(), firstValue);

  // Every set off: the three groups stay, without children.
  kvnDbWallIfcData& sets = const_cast<kvnDbWallIfcData&>(record);
  for (auto* map : { &sets.classPropertySets, &sets.elementPropertySets, &sets.productPropertySets })
    for (auto& set : *map)
      set.second->setDoEnable(false);
  // Built from the wall's id and part, so the result does not depend on the panel made earlier.
  auto tree = wallPropertySetsTree(wall->objectId(), 0);
  ASSERT_EQ(tree->getChildren()->size(), 1u);
  const auto& groups = *tree->getChildren()->front()->getChildren();
  ASSERT_EQ(groups.size(), 3u);
  for (const auto& g : groups)
    EXPECT_TRUE(g->getChildren()->empty()) << g->getName().toStdString();
}

TEST_F(WallIfcTest, TheCopingsAttributesPanelAndItsDialogRows)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  const kvnDbWallIfcData& coping = *wall->getCoveringIfcData();
  // Kind 0 for part 1: the attributes layout holds just the tree view, without a button.
  buildIfcDataPanel(coping, wall->objectId(), 1, 0);
  ASSERT_TRUE(coping.panels->attributesLayout);
  ASSERT_EQ(coping.panels->attributesLayout->count(), 1);
  QTreeView* view = qobject_cast<QTreeView*>(coping.panels->attributesLayout->itemAt(0)->widget());
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->alternatingRowColors());
  const QAbstractItemModel& m = *view->model();
  EXPECT_EQ(namesUnder(m, QModelIndex()),
            (QStringList{ "globalid", "name", "description", "objecttype", "tag", "predefinedtype" }));
  EXPECT_EQ(m.data(m.index(5, 1, QModelIndex())).toString(), "COPING");

  // A second build of the kind replaces its layout; the other kind's stays.
  QPointer<QVBoxLayout> first = coping.panels->attributesLayout;
  // Kind 1 builds the property set layout, so the attributes layout has to remain the same object.
  buildIfcDataPanel(coping, wall->objectId(), 1, 1);
  EXPECT_EQ(coping.panels->attributesLayout, first);
  buildIfcDataPanel(coping, wall->objectId(), 1, 0);
  // A QPointer becomes null when its object is destroyed, so this shows that the replaced layout
  // was deleted and not merely detached.
  EXPECT_TRUE(first.isNull());

  kvnWallPSetsDialog dialog(const_cast<kvnDbWallIfcData&>(coping), nullptr);
  // The tables follow the class, element and product sets, and the coping has 2, 17 and 3 of them.
  EXPECT_EQ(dialog.table(0)->rowCount(), 2);
  EXPECT_EQ(dialog.table(1)->rowCount(), 17);
  EXPECT_EQ(dialog.table(2)->rowCount(), 3);
}

TEST_F(WallIfcTest, MeshesCountByPartAndTheExportAnswersHonestly)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  OdStaticRxObject<OdDAI::Model> model;
  OdDAIObjectId context;
  // These cases run before the wall has any meshes. Part 1 answers eOk, a missing model gives
  // eNullPtr, and the last row fails although its model, version and part are acceptable, because
  // nothing has been built yet.
  const struct
  {
    OdDAI::Model* model;
    kvn::ifc::Version version;
    unsigned long part;
    OdResult expected;
  } unbuilt[] = { { &model, kvn::ifc::kIfc4x3, 1, eOk },
                  { nullptr, kvn::ifc::kIfc4x3, 0, eNullPtr },
                  { &model, kvn::ifc::kIfc4, 0, eInvalidInput },
                  { &model, kvn::ifc::kIfc4x3, 0, eInvalidInput } };
  for (const auto& c : unbuilt)
    EXPECT_EQ(wall->createIfcEntities(c.model, c.version, c.part, context), c.expected) << c.part << c.version;
  EXPECT_EQ(wall->getVisDataCount(0), 0u);

  // Gives the wall its meshes; up to here the count for part 0 was zero.
  wall->setParams(SWallParameters(), true);
  std::vector<int> body, top;
  // Meshes are tagged with their part number, so tag 0 finds the body and tag 1 the coping.
  wall->meshManager().findMeshesByTag(0, body);
  wall->meshManager().findMeshesByTag(1, top);
  ASSERT_FALSE(body.empty());
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(wall->getVisDataCount(0), body.size());
  EXPECT_EQ(wall->getVisDataCount(1), top.size());
  EXPECT_EQ(wall->getVisDataCount(2), 0u);
  kvnDbPolyMeshPtr firstTop;
  wall->meshManager().getMeshAt(top[0], firstTop);
  // The first argument counts within the part, not over all meshes: index 0 of part 1 is the mesh
  // at top[0]. An index equal to the part's count gives null.
  EXPECT_EQ(wall->getVisDataAt(0, 1), &firstTop->getVisData());
  EXPECT_EQ(wall->getVisDataAt(unsigned(top.size()), 1), nullptr);
  // A model without a site takes no wall.
  EXPECT_EQ(wall->createIfcEntities(&model, kvn::ifc::kIfc4x3, 0, context), eInvalidInput);

  // The IFC 4.3 items: every mesh's faces in one surface model, the merged meshes as one brep.
  EXPECT_TRUE(wall->hasIfcFaceBasedSurfaceModel());
  EXPECT_TRUE(wall->hasIfcFacetedBrep());
  EXPECT_TRUE(wall->getIfcFaceBasedSurfaceModel(nullptr).isNull());
  // The geometry needs a model with the IFC 4.3 schema, switched to read-write before entities are
  // created in it.
  OdStaticRxObject<OdDAI::Model> ifc4x3(OdDAI::Schema::ifc4x3());
  ifc4x3.setMode(OdDAI::Model::kReadWrite);
  std::size_t faces = 0;
  // Adds up the faces of both parts. The sum is the expected face count for the surface model and
  // for the brep alike, so merging the meshes into one brep must not lose a face.
  for (int i = 0; i < wall->meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (wall->meshManager().getMeshAt(i, mesh) && !mesh.isNull())
      faces += mesh->getFaces().size();
  }
  const OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> surface = wall->getIfcFaceBasedSurfaceModel(&ifc4x3);
  ASSERT_FALSE(surface.isNull());
  ASSERT_EQ(surface->fbsmFaces().size(), 1u);
  const OdDAIObjectIds surfaceFaces =
    OdIfc4x3_rc4::IfcConnectedFaceSet::cast(surface->fbsmFaces()[0].openObject())->cfsFaces();
  EXPECT_EQ(surfaceFaces.size(), faces);
  const OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> brep = wall->getIfcFacetedBrepIfc4x3(&ifc4x3);
  ASSERT_FALSE(brep.isNull());
  EXPECT_EQ(OdIfc4x3_rc4::IfcConnectedFaceSet::cast(brep->outer().openObject())->cfsFaces().size(), faces);
}

TEST_F(WallIfcTest, TheBimPageEmbedsTheFourPanelsByTheirLayouts)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  const OdDbObjectId id = wall->objectId();
  wall.release();
  OdPropBasePtr page = OdDbXmlPropWallBimData::createObject();
  page->setObjectStub(id);
  OdString xml;
  // Writing the XML is what builds the panels: no panel was built earlier in this test, yet the
  // loop below finds all four layouts in the records.
  ASSERT_TRUE(page->getPropertyValuesXml(xml));
  kvnDbWallPtr w = id.safeOpenObject();
  const QString text = xml.toQString();
  // Each panel's element, named by its part and kind, carries that panel's layout.
  const struct
  {
    const char* key;
    std::shared_ptr<const kvnDbWallIfcData> record;
    bool attributes;
  } panels[] = { { "kvnDbWall::PropPageIdEntityBimData::Wall", w->getWallIfcData(), true },
                 { "kvnDbWall::PropPageIdEntityBimData::Covering", w->getCoveringIfcData(), true },
                 { "kvnDbWall::PropPageIdEntityBimData::Wall::PSets", w->getWallIfcData(), false },
                 { "kvnDbWall::PropPageIdEntityBimData::Covering::PSets", w->getCoveringIfcData(), false } };
  for (const auto& panel : panels)
  {
    ASSERT_TRUE(panel.record->panels);
    const QVBoxLayout* layout = panel.attributes ? panel.record->panels->attributesLayout.data()
                                                 : panel.record->panels->propertySetsLayout.data();
    ASSERT_NE(layout, nullptr);
    const QString name = QRegularExpression::escape(QString::fromLatin1(panel.key));
    // The pattern cannot cross an angle bracket, so it captures one element only. The quotes
    // around the name keep "Covering" from matching "Covering::PSets".
    const QRegularExpression element(QStringLiteral("<[^<>]*\"%1\"[^<>]*>").arg(name));
    const QRegularExpressionMatch found = element.match(text);
    ASSERT_TRUE(found.hasMatch()) << panel.key << "\n" << text.toStdString();
    // The address is written as a decimal number, and it must sit in the very element that bears
    // the panel's name.
    EXPECT_TRUE(found.captured(0).contains(QStringLiteral("qlayoutaddr=\"%1\"").arg(quintptr(layout))))
      << found.captured(0).toStdString();
  }
}
