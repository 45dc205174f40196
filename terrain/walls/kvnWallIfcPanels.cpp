/*
 * Shows the IFC data of a wall part as Qt trees, one for attributes and one for property sets, and
 * runs the dialog that switches the sets. Each build drops the old layout, collects a new data
 * tree through the wall's object id and keeps model and layout in the record's panels. The button
 * above the property sets opens the dialog, whose callback puts a fresh tree into the view that is
 * still open.
 */
#include "kvnWallIfcPanels.h"
#include "IkvnMessages.h"

#include "IkvnMainWindow.h"
#include "kvnDbWall.h"
#include "kvnWallPSetsDialog.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPushButton>

namespace {

QWidget* mainWindow()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  return app ? app->mainWindow() : nullptr;
}

std::shared_ptr<kvn::ifc::AttribDataNode> entityRoot(const OdDbObjectId& wallId)
{
  auto root = kvn::ifc::AttribDataNode::create(kvn::ifc::kVersionUnknown);
  root->setDwgId(wallId);
  root->setDataType(kvn::ifc::kEntityNode);
  return root;
}

QTreeView* newTreeView(QAbstractItemModel* model)
{
  QTreeView* view = new QTreeView(mainWindow());
  view->setIndentation(view->indentation() / 2);
  view->setAlternatingRowColors(true);
  view->setModel(model);
  return view;
}

// A panel's layout goes with the widgets in it.
void dropLayout(QPointer<QVBoxLayout>& layout)
{
  if (!layout)
    return;
  while (QLayoutItem* item = layout->takeAt(0))
  {
    // A layout item doesn't own its widget, so both are deleted. The QPointer becomes null by
    // itself once the layout is gone.
    delete item->widget();
    delete item;
  }
  delete layout.data();
}

} // namespace

kvnWallIfcPanels::~kvnWallIfcPanels()
{
  // Widgets can't outlive the application object in working order, so a record destroyed after it
  // leaves the layouts alone.
  if (!QCoreApplication::instance())
    return;
  dropLayout(attributesLayout);
  dropLayout(propertySetsLayout);
}

std::shared_ptr<kvn::ifc::AttribDataNode> wallPropertySetsTree(const OdDbObjectId& wallId, int part)
{
  auto root = entityRoot(wallId);
  kvn::ifc::collectPSetsAndQSets(root, unsigned(part), kvn::ifc::kIfc4x3);
  // The sets' group goes straight under the root, in place of the properties node.
  auto& children = *root->getChildren();
  if (!children.empty() && children.front() && !children.front()->getChildren()->empty())
  {
    // Held in a variable before the erase, which drops the old parent and with it that parent's
    // hold on the group.
    auto group = children.front()->getChildren()->front();
    children.erase(children.begin());
    group->setParent(root);
    children.push_back(group);
  }
  return root;
}

void buildIfcDataPanel(const kvnDbWallIfcData& record, const OdDbObjectId& wallId, int part, int kind)
{
  if (!record.panels)
    record.panels = std::make_shared<kvnWallIfcPanels>();
  kvnWallIfcPanels& panels = *record.panels;
  if (kind == 0)
  {
    // The old view goes with its layout before the model it shows is replaced further down.
    dropLayout(panels.attributesLayout);
    panels.attributesLayout = new QVBoxLayout;
    auto root = entityRoot(wallId);
    kvn::ifc::collectElementAttrs(root, unsigned(part), kvn::ifc::kIfc4x3);
    panels.attributesModel = std::make_unique<kvnBimVisDataTreeModelHelper>();
    panels.attributesModel->setDataTree(root);
    panels.attributesLayout->addWidget(newTreeView(panels.attributesModel->getModel().get()));
    return;
  }
  dropLayout(panels.propertySetsLayout);
  panels.propertySetsLayout = new QVBoxLayout;
  panels.propertySetsModel = std::make_unique<kvnBimVisDataTreeModelHelper>();
  panels.propertySetsModel->setDataTree(wallPropertySetsTree(wallId, part));
  QTreeView* view = newTreeView(panels.propertySetsModel->getModel().get());
  panels.propertySetsView = view;
  QPushButton* button = new QPushButton(QObject::tr("Configure PSets"), view);
  // The lambda keeps the record's address, so the record must outlive the button. With the view as
  // context, the connection ends when the view is deleted.
  const kvnDbWallIfcData* target = &record;
  QObject::connect(button, &QPushButton::clicked, view,
                   [target, wallId, part] { runWallPSetsDialog(*target, wallId, part); });
  // Until the layout is set on a widget, the button remains a child of the view. It stands first
  // so that dropLayout deletes it before the view; the other way round, its layout item would
  // point to a deleted button.
  panels.propertySetsLayout->addWidget(button);
  panels.propertySetsLayout->addWidget(view);
}

void runWallPSetsDialog(const kvnDbWallIfcData& record, const OdDbObjectId& wallId, int part)
{
  // The dialog shows the record's flags; a wall switches them itself.
  kvnDbWallIfcData& sets = const_cast<kvnDbWallIfcData&>(record);
  // Each switch is the wall's: filed, undoable, the wall modified. A record
  // of no wall in a drawing is switched in place.
  kvnWallPSetsDialog::SwitchSet switchSet;
  if (!wallId.isNull())
    switchSet = [wallId, part](int map, const std::wstring& name, bool enable) {
      kvnDbWallPtr wall = kvnDbWall::cast(wallId.openObject(OdDb::kForWrite).get());
      return !wall.isNull() && wall->setPropertySetEnabled(part, map, name, enable);
    };
  kvnWallPSetsDialog dialog(sets, mainWindow(), [&record, wallId, part] {
    if (!record.panels)
      return;
    kvnWallIfcPanels& panels = *record.panels;
    auto model = std::make_unique<kvnBimVisDataTreeModelHelper>();
    model->setDataTree(wallPropertySetsTree(wallId, part));
    // The view gets the new model before the old one is released by the assignment below.
    if (panels.propertySetsView)
      panels.propertySetsView->setModel(model->getModel().get());
    panels.propertySetsModel = std::move(model);
  }, switchSet);
  kvnRunModalDialog(&dialog);
}
