/*
 * Builds the dockable BIM browser, a project tree above an attribute table, and carries out its
 * toolbar and context menu commands. Project instances are merged into two tree models, one of
 * representations and one of types, and the tree view shows one of them at a time. Clicking a row
 * turns its index back into a node and loads that node's attributes into a model made for that
 * click. Commands that change IFC data find the node's project, edit it, update its model and then
 * replace its part of the tree. Slots that may throw do their work through guarded(), which prints
 * the error to the console. Views are detached from a model before the dock deletes it, and the
 * hover filter shares two editor indexes with the dock.
 */
#include "kvnBimBrowserDock.h"

#include "kvnBimConsoleOps.h"
#include "kvnBimKit.h"
#include "kvnBimVisibilityConfs.h"
#include "kvnBimVisDataTreeModel.h"
#include "kvnBimVisProjectTreeModel.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnIBimModule.h"
#include "kvnIfcSpatialAdders.h"
#include "kvnSelectionHandOver.h"
#include "kvnTristateDelegate.h"

#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "OdDAIModel.h"
#include "OdDbEntity.h"
#include "OdError.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

using kvn::ifc::model::RepresentationNode;

namespace
{
bool isLive(const OdDAIObjectId& id) { return !id.isNull() && !id.isErased(); }
bool isLive(const OdDbObjectId& id) { return !id.isNull() && !id.isErased(); }

void printLine(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

// Gives an empty name for a null or erased id, so callers can compare the result with a type name
// without checking the id first. The names compared in this code are lower case, such as
// "ifcsite".
OdAnsiString typeNameOf(const OdDAIObjectId& id)
{
  OdDAI::ApplicationInstancePtr instance = isLive(id) ? id.openObject() : OdDAI::ApplicationInstancePtr();
  return instance.isNull() ? OdAnsiString() : instance->typeName();
}

// Upgrades the open mode just when the instance is not yet writable, so it can be called on an
// instance that is already open for write.
kvnDbIfcProjectInstancePtr openForWrite(kvnDbIfcProjectInstance* instance)
{
  kvnDbIfcProjectInstancePtr p(instance);
  if (!p->isWriteEnabled())
    p->upgradeOpen();
  return p;
}

// Null when no main window service is registered; callers have to cope with that.
QMainWindow* mainWindow()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  return app ? app->mainWindow() : nullptr;
}
} // namespace

// The two index pointers refer to members of the dock, not to copies. The dock resets them when
// the model changes and the filter updates them on hover, so both sides agree on which row has
// open editors.
ProjectTreeEVF::ProjectTreeEVF(QTreeView* view, kvnBimVisProjectTreeModel* model, QModelIndex* selectionEditor,
                               QModelIndex* visibilityEditor, QObject* parent)
  : QObject(parent), m_view(view), m_model(model), m_selectionEditor(selectionEditor),
    m_visibilityEditor(visibilityEditor)
{
}

// Keeps the checkbox editors of columns 1 and 2 open on the row last hovered. Moving from row 3 to
// row 5 opens both editors in row 5, closes those stored for row 3 and stores row 5. Over empty
// space nothing changes, so the last row keeps its editors. The event is passed on to the base
// class in every case.
bool ProjectTreeEVF::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::HoverMove && m_model && m_view && watched == m_view->viewport())
  {
    const QModelIndex hovered = m_view->indexAt(static_cast<QHoverEvent*>(event)->pos());
    if (hovered.isValid())
    {
      const QModelIndex r = m_model->index(hovered.row(), 1, hovered.parent());
      const QModelIndex s = m_model->index(hovered.row(), 2, hovered.parent());
      if (r.isValid())
        m_view->openPersistentEditor(r);
      if (s.isValid())
        m_view->openPersistentEditor(s);
      // Staying on the same row makes both indexes equal to the stored ones, so nothing closes. On
      // the first hover the stored indexes are invalid, and there is nothing to close either.
      if (r != *m_selectionEditor && s != *m_visibilityEditor && m_selectionEditor->isValid() &&
          m_visibilityEditor->isValid())
      {
        m_view->closePersistentEditor(*m_selectionEditor);
        m_view->closePersistentEditor(*m_visibilityEditor);
      }
      *m_selectionEditor = r;
      *m_visibilityEditor = s;
    }
  }
  return QObject::eventFilter(watched, event);
}

kvnBimBrowserDock::kvnBimBrowserDock(QObject* parent) : QObject(parent), m_bim(qobject_cast<kvnBimKit*>(parent)) {}

kvnBimBrowserDock::~kvnBimBrowserDock()
{
  // Unregister just when the module points to this dock; another dock may be installed there and
  // has to stay.
  if (m_bim && m_bim->visDock() == this)
    m_bim->setVisDock(nullptr);
  // The main window may have taken the dock and its widgets down already.
  if (!m_dock)
  {
    // These widgets are children of the dock widget, so they are gone when it is. Clearing the
    // pointers makes releaseModels() skip them while it still deletes the models, which have to be
    // freed in either case.
    m_representationView = nullptr;
    m_attributeView = nullptr;
    m_hoverFilter = nullptr;
  }
  releaseModels();
  // The hover filter dies with its view here, in the destructor body, while the index members it
  // points to still exist.
  delete m_dock;
}

QString kvnBimBrowserDock::ifcFileFilter() { return tr("Ifc files") + QStringLiteral(" (*.ifc)"); }

// Creates the dock on the first call and returns the same one afterwards. The widgets come first,
// then the placement in the main window, and last the link to the module and the projects it
// already holds.
QDockWidget* kvnBimBrowserDock::build()
{
  if (m_dock)
    return m_dock;
  QMainWindow* window = mainWindow();
  m_dock = new QDockWidget(QObject::tr("Bim Browser"), window);
  // Closing the dock just hides it, so its widgets and models survive until it is shown again.
  m_dock->setAttribute(Qt::WA_DeleteOnClose, false);
  // QMainWindow identifies docks by object name when it saves and restores its state, so changing
  // this name loses the stored position.
  m_dock->setObjectName(QStringLiteral("BimVisBrowser"));
  m_dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  m_dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
  m_dock->setWidget(createBimVisDockWidget());
  if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
  {
    const QString key = QString::fromLatin1(kDockKey);
    app->addDockWidget(key, m_dock, Qt::LeftDockWidgetArea, QSize(500, 250));
    app->trackDockWidget(key, m_dock);
  }
  if (window && window->layout())
    window->layout()->activate();
  // A dock installed on the module already (a test's own) stays, with its widgets.
  if (m_bim && !m_bim->visDock())
  {
    m_bim->setVisDock(this);
    // Has to follow createBimVisDockWidget(), which creates the combo box and the actions passed
    // here. The actions go by index: save, save as, delete, reset.
    m_bim->visibilityConfs().attach(m_configurationBox, m_configurationActions[0], m_configurationActions[1],
                                    m_configurationActions[2], m_configurationActions[3], m_distance);
    // Projects loaded before the dock existed are added now. The guard sits inside the loop, so a
    // project that throws is reported and the next one is still shown.
    for (const OdDbObjectId& id : m_bim->ifcProjectInstanceIds())
      guarded("Bim Browser", [&] {
        if (isLive(id))
          showProjectInstance(kvnDbIfcProjectInstance::cast(id.safeOpenObject()).get());
      });
  }
  return m_dock;
}

QWidget* kvnBimBrowserDock::createBimVisDockWidget()
{
  m_frame = new QFrame(m_dock);
  m_frame->setMinimumWidth(330);
  m_splitter = new QSplitter(Qt::Vertical, m_frame);
  m_representationView = new QTreeView(m_splitter);
  m_representationView->setIndentation(m_representationView->indentation() / 2);
  m_representationView->setAlternatingRowColors(true);
  m_representationView->setSelectionMode(QAbstractItemView::SingleSelection);
  // The model is usually still null here; showModel() and releaseModels() keep the filter's model
  // in step with the view. The view is the filter's parent and so frees it.
  m_hoverFilter = new ProjectTreeEVF(m_representationView, m_representationModel, &m_selectionEditor,
                                     &m_visibilityEditor, m_representationView);
  m_representationView->viewport()->installEventFilter(m_hoverFilter);
  m_attributeView = new QTreeView(m_splitter);
  m_attributeView->setIndentation(m_attributeView->indentation() / 2);
  m_attributeView->setAlternatingRowColors(true);

  m_toolBar = new QToolBar(m_frame);
  m_toolBar->setMovable(false);
  // These three tables are read in parallel, and checkViewMode() later indexes m_viewModes by
  // ViewMode. A new mode needs an entry in each table at the position of its enum value.
  const char* modes[] = {"Hierarchy", "Domains", "Groups", "Layers"};
  const char* modeIcons[] = {"show_hierarchy", "show_types", "show_groups", "show_layers"};
  void (kvnBimBrowserDock::*modeSlots[])() = {&kvnBimBrowserDock::showHierarchy, &kvnBimBrowserDock::showDomains,
                                             &kvnBimBrowserDock::showGroups, &kvnBimBrowserDock::showLayers};
  auto icon = [](const char* name) {
    return QIcon(QStringLiteral(":/data/images/command_toolbars/%1.png").arg(QLatin1String(name)));
  };
  for (int i = 0; i < 4; ++i)
  {
    m_viewModes[i] = m_toolBar->addAction(icon(modeIcons[i]), tr(modes[i]));
    m_viewModes[i]->setCheckable(true);
    connect(m_viewModes[i], &QAction::triggered, this, modeSlots[i]);
  }
  m_toolBar->addSeparator();
  // The visibility configurations' half: made here, driven by the module.
  const char* configurations[] = {"Save visibility configuration", "Save visibility configuration as",
                                  "Delete visibility configuration", "Reset visibility configuration"};
  const char* configurationIcons[] = {"save_visibility", "save_visibility_as", "delete_visibility",
                                      "reset_visibility"};
  for (int i = 0; i < 4; ++i)
  {
    m_configurationActions[i] = m_toolBar->addAction(icon(configurationIcons[i]), tr(configurations[i]));
    // The actions start disabled; they are handed to the visibility configurations in build().
    m_configurationActions[i]->setEnabled(false);
  }
  m_configurationBox = new QComboBox(m_toolBar);
  m_configurationBox->setToolTip(tr("Select a visibility configuration"));
  m_configurationBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_configurationBox->addItem(tr("All"));
  m_configurationBox->addItem(tr("None"));
  m_toolBar->addWidget(m_configurationBox);
  m_toolBar->addSeparator();
  m_distance = m_toolBar->addAction(icon("distance"), tr("Distance by 2 points"));
  m_distance->setEnabled(false);
  connect(m_distance, &QAction::triggered, this, &kvnBimBrowserDock::measureDistance);
  // The whole toolbar stays off until installModels() has a model to show, and dropModels() turns
  // it off again.
  m_toolBar->setEnabled(false);

  m_layout = new QVBoxLayout(m_frame);
  m_layout->addWidget(m_toolBar);
  m_layout->addWidget(m_splitter);
  if (m_database)
    setupDbIfcRepresentationTree();

  m_contextMenu = new QMenu(m_representationView);
  m_representationView->setContextMenuPolicy(Qt::CustomContextMenu);
  // onContextMenuRequested() reads this property from the view that sent the signal, so the
  // property name has to match there.
  m_representationView->setProperty("ContextMenu", QVariant::fromValue(m_contextMenu));
  m_contextMenu->setProperty("TreeView", QVariant::fromValue(m_representationView));
  connect(m_representationView, &QTreeView::clicked, this, &kvnBimBrowserDock::onRowClicked);
  connect(m_representationView, &QTreeView::customContextMenuRequested, this,
          &kvnBimBrowserDock::onContextMenuRequested);
  // The order of the add() calls sets the order in the menu, while the enum value sets the slot in
  // m_contextActions. Entries can therefore be moved in the menu without affecting
  // updateContextActions().
  auto add = [this](ContextAction which, const QString& text, void (kvnBimBrowserDock::*slot)()) {
    QAction* action = m_contextMenu->addAction(text);
    action->setShortcut(QKeySequence());
    connect(action, &QAction::triggered, this, slot);
    m_contextActions[which] = action;
  };
  add(kNewSite, tr("Create a new site"), &kvnBimBrowserDock::createNewSite);
  add(kNewBuilding, tr("Create a new building"), &kvnBimBrowserDock::createNewBuilding);
  add(kMoveHere, tr("Move selected element(s) here"), &kvnBimBrowserDock::moveSelectedHere);
  m_contextMenu->addSeparator();
  add(kSaveProject, tr("Save project as..."), &kvnBimBrowserDock::saveProjectAs);
  m_contextMenu->addSeparator();
  add(kSelectByGroup, tr("Select by group..."), &kvnBimBrowserDock::selectByGroup);
  add(kDeselectAll, tr("Deselect all"), &kvnBimBrowserDock::deselectAll);
  m_representationView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return m_frame;
}

QAction* kvnBimBrowserDock::contextAction(ContextAction which) const { return m_contextActions[which]; }

// The module's list takes precedence; the dock's own list serves when the parent is not a
// kvnBimKit.
const OdArray<OdDbObjectId>& kvnBimBrowserDock::projectInstanceIds() const
{
  return m_bim ? m_bim->ifcProjectInstanceIds() : m_projectInstanceIds;
}

// Merges one project into both models, creating them on first use. It returns false for a null
// instance or when no database is set; otherwise the result tells whether the representation tree
// was merged. The outcome for the types tree is not reported.
bool kvnBimBrowserDock::showProjectInstance(kvnDbIfcProjectInstance* instance)
{
  if (!instance)
    return false;
  if (!m_representationModel)
  {
    if (!setupDbIfcRepresentationTree() || !setupDbIfcTypesTree())
      return false;
    // The models are handed over to installModels(), and releaseModels() deletes them later. The
    // trees are shared with the members, so dropModels() has to reset those too.
    installModels(new kvnBimVisProjectTreeModel(m_database, m_representationTree),
                  new kvnBimVisProjectTreeModel(m_database, m_typesTree));
  }
  const bool merged = m_representationModel->mergeWith(instance->getRepresentationTree());
  // A project without types leaves the types model as it is.
  m_typesModel->mergeWith(instance->getTypesTree());
  return merged;
}

// Returns the dock to its state before the first project. With the models gone, the next
// showProjectInstance() call builds new trees from fresh roots instead of merging into old ones.
void kvnBimBrowserDock::dropModels()
{
  releaseModels();
  m_representationTree.reset();
  m_typesTree.reset();
  if (m_toolBar)
    m_toolBar->setEnabled(false);
}

// Brings the tree in line with a node whose selection changed elsewhere. The result is false if
// the node has no index in the representation model. With reveal set, the row is also scrolled to,
// but just while the view shows that model; in the Domains view the check states are updated and
// the result is still true.
bool kvnBimBrowserDock::nodeSelectionChanged(kvnIBimRepresentationNode* node, bool reveal)
{
  if (!node || !m_representationModel)
    return false;
  const QModelIndex index = m_representationModel->findIndex(node, true);
  if (!index.isValid())
    return false;
  m_representationModel->updateParentsCheckState(index, true);
  if (reveal && m_representationView && m_representationView->model() == m_representationModel)
  {
    // Expands from the direct parent up to the top level, since a row under a collapsed ancestor
    // can't be scrolled into view.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
      m_representationView->expand(up);
    m_representationView->setCurrentIndex(index);
    m_representationView->scrollTo(index);
    // setCurrentIndex() doesn't emit clicked, so the attributes have to be loaded by a direct
    // call.
    onRowClicked(index);
  }
  return true;
}

void kvnBimBrowserDock::repaintRepresentation()
{
  if (m_representationModel)
    m_representationModel->refreshAll();
}

// Takes ownership of both models and deletes the previous pair. Without a view the models are kept
// but not shown, and the toolbar and view mode are left alone.
void kvnBimBrowserDock::installModels(kvnBimVisProjectTreeModel* representation, kvnBimVisProjectTreeModel* types)
{
  releaseModels();
  m_representationModel = representation;
  m_typesModel = types;
  if (!m_representationView)
    return;
  showModel(m_representationModel);
  m_toolBar->setEnabled(m_representationModel != nullptr);
  checkViewMode(kHierarchy);
}

// Detaches the views and the hover filter first, then deletes the models. In the other order they
// would refer to a deleted model for a while. The editor indexes are cleared as well, because an
// index holds a plain pointer to its model. Calling this with no models is harmless.
void kvnBimBrowserDock::releaseModels()
{
  if (m_representationView)
    m_representationView->setModel(nullptr);
  if (m_attributeView)
    m_attributeView->setModel(nullptr);
  if (m_hoverFilter)
    m_hoverFilter->setModel(nullptr);
  m_selectionEditor = QModelIndex();
  m_visibilityEditor = QModelIndex();
  delete m_attributeModel;
  delete m_representationModel;
  delete m_typesModel;
  m_attributeModel = nullptr;
  m_representationModel = nullptr;
  m_typesModel = nullptr;
}

// Replaces the tree with one that has just a fresh root; projects are merged in later. Fails
// without a database, and then the old tree stays.
bool kvnBimBrowserDock::setupDbIfcRepresentationTree()
{
  if (!m_database)
    return false;
  m_representationTree = std::make_shared<kvn::ifc::model::RepresentationTree>(RepresentationNode::create());
  return true;
}

bool kvnBimBrowserDock::setupDbIfcTypesTree()
{
  if (!m_database)
    return false;
  m_typesTree = std::make_shared<kvn::ifc::model::RepresentationTree>(RepresentationNode::create());
  return true;
}

// The removal callback is passed on to the model along with the node. When there is no
// representation model, neither is used and the callback is not run.
void kvnBimBrowserDock::removeFromProjectTreeModel(std::shared_ptr<kvnIBimRepresentationNode> node,
                                                   std::function<void()> removal)
{
  if (m_representationModel)
    m_representationModel->removeNode(std::move(node), std::move(removal));
}

OdResult kvnBimBrowserDock::projectTreeModelChanged(std::shared_ptr<kvnIBimRepresentationNode> first,
                                                    std::shared_ptr<kvnIBimRepresentationNode> second)
{
  if (!first || !second || !m_representationModel)
    return eNullPtr;
  m_representationModel->notifyNodesChanged(std::move(first), std::move(second));
  return eOk;
}

// Empties the attribute table without deleting its model; the next row click or view change does
// that.
void kvnBimBrowserDock::resetIfcDataTree()
{
  if (!m_attributeModel || !m_attributeView)
    return;
  m_attributeModel->setDataTree(nullptr);
  m_attributeView->setModel(nullptr);
}

// Asks the live projects in turn and returns the first one that has the node as a member, or null
// if none does. Erased projects are skipped, but an id that opens as another class throws, so
// callers need to be ready for an exception as well as for null.
OdSmartPtr<kvnDbIfcProjectInstance>
kvnBimBrowserDock::findReprNodeProject(const kvn::ifc::model::RepresentationNode* node) const
{
  if (!node)
    return kvnDbIfcProjectInstancePtr();
  for (const OdDbObjectId& id : projectInstanceIds())
  {
    if (id.isNull() || id.isErased())
      continue;
    kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::cast(id.safeOpenObject());
    if (instance.isNull())
      throw OdError(eNotThatKindOfClass);
    if (instance->isMember(node))
      return instance;
  }
  return kvnDbIfcProjectInstancePtr();
}

OdSmartPtr<kvnDbIfcProjectInstance>
kvnBimBrowserDock::findReprNodeProject(const std::shared_ptr<kvn::ifc::model::RepresentationNode>& node) const
{
  return findReprNodeProject(node.get());
}

// For commands that can't go on without a project: a null result becomes an exception, which
// guarded() reports. A null node ends up here too.
OdSmartPtr<kvnDbIfcProjectInstance>
kvnBimBrowserDock::requireNodeProject(const kvn::ifc::model::RepresentationNode* node) const
{
  kvnDbIfcProjectInstancePtr instance = findReprNodeProject(node);
  if (instance.isNull())
    throw OdError(eNullPtr);
  return instance;
}

RepresentationNode* kvnBimBrowserDock::nodeOfIndex(const QModelIndex& index) const
{
  if (!index.isValid() || !index.model())
    return nullptr;
  // The role delivers a void pointer, which carries no type, so it has to be cast back to the
  // interface first. The dynamic cast then gives null for a node of another class. Asking
  // index.model() makes this work for the representation and the types model alike.
  void* raw = index.model()->data(index, kvnBimVisProjectTreeModel::NodePointerRole).value<void*>();
  return dynamic_cast<RepresentationNode*>(static_cast<kvnIBimRepresentationNode*>(raw));
}

RepresentationNode* kvnBimBrowserDock::currentNode() const
{
  // The view in which the menu was last opened wins, so a command acts on the row the menu was
  // opened for.
  QTreeView* view = m_menuView ? m_menuView.data() : m_representationView;
  return view ? nodeOfIndex(view->currentIndex()) : nullptr;
}

void kvnBimBrowserDock::checkViewMode(ViewMode mode)
{
  for (QAction* action : m_viewModes)
    action->setChecked(false);
  // A click toggles a checkable action, so clicking the active mode would uncheck it; setting it
  // here keeps it checked. setChecked() doesn't emit triggered, so the slot is not entered again.
  m_viewModes[mode]->setChecked(true);
}

// Switches the tree view to another model without deleting the old one, since both tree models
// stay alive between mode changes. The attribute table is emptied because its content belonged to
// a row of the previous view.
void kvnBimBrowserDock::showModel(kvnBimVisProjectTreeModel* model)
{
  delete m_attributeModel;
  m_attributeModel = nullptr;
  m_attributeView->setModel(nullptr);
  m_representationView->setModel(nullptr);
  m_hoverFilter->setModel(model);
  // The stored indexes belong to the previous model and must not be used to close editors in the
  // new one.
  m_selectionEditor = QModelIndex();
  m_visibilityEditor = QModelIndex();
  m_representationView->setModel(model);
  if (model)
  {
    // Columns 1 and 2 are the ones in which the hover filter opens editors. The view doesn't own
    // these delegates, so they are set again from the model on each switch.
    m_representationView->setItemDelegateForColumn(1, model->getSelectionDelegate());
    m_representationView->setItemDelegateForColumn(2, model->getVisibilityDelegate());
  }
}

void kvnBimBrowserDock::showHierarchy()
{
  checkViewMode(kHierarchy);
  showModel(m_representationModel);
}

void kvnBimBrowserDock::showDomains()
{
  checkViewMode(kDomains);
  showModel(m_typesModel);
}

void kvnBimBrowserDock::showGroups() { checkViewMode(kGroups); }

void kvnBimBrowserDock::showLayers() { checkViewMode(kLayers); }

void kvnBimBrowserDock::measureDistance() { kvn::bim::ops::runCommandNow(m_database, QStringLiteral("dist")); }

// Runs a command and turns OdError and std::exception into a console line such as "Deselect all: "
// plus the description. This keeps them out of Qt's event loop, which doesn't expect exceptions
// from slots. Other exception types pass through, and without a console the message is dropped.
void kvnBimBrowserDock::guarded(const char* action, const std::function<void()>& run)
{
  try
  {
    run();
  }
  catch (const OdError& e)
  {
    printLine(tr("%1: %2").arg(tr(action), e.description().toQString()));
  }
  catch (const std::exception& e)
  {
    printLine(tr("%1: %2").arg(tr(action), QString::fromLocal8Bit(e.what())));
  }
}

// Replaces the attribute model on each call, even for an invalid index, in which case the table is
// left without a model. Also called by nodeSelectionChanged() for a row revealed from outside.
void kvnBimBrowserDock::onRowClicked(const QModelIndex& index)
{
  kvnBimVisDataTreeModel* model = new kvnBimVisDataTreeModel(nullptr);
  m_attributeView->setModel(nullptr);
  delete m_attributeModel;
  m_attributeModel = model;
  if (!index.isValid() || !index.model())
    return;
  guarded("Bim Browser", [&] {
    RepresentationNode* node = nodeOfIndex(index);
    // Attributes come from the IFC object if it is live. Otherwise a product node can still be
    // described through its representation instance in the drawing, but this needs the IFC
    // version, which is taken from the project instance. If neither applies, the tree stays null
    // and the table is empty.
    std::shared_ptr<kvn::ifc::AttribDataNode> tree;
    if (node && isLive(node->getDAIObjId()))
      tree = kvn::ifc::AttribDataNode::getDataTree(node->getDAIObjId());
    else if (node && node->getDataType() == kvnIBimRepresentationNode::Product && isLive(node->getReprInstId()) &&
             isLive(node->getIfcProjectInstanceId()))
    {
      kvnDbIfcProjectInstancePtr instance =
          kvnDbIfcProjectInstance::cast(node->getIfcProjectInstanceId().safeOpenObject());
      if (!instance.isNull() && instance->getIfcVersion() != kvn::ifc::kVersionUnknown)
        tree = kvn::ifc::AttribDataNode::getDataTree(node->getReprInstId(), node->getSubEntityId(),
                                                      instance->getIfcVersion());
    }
    m_attributeModel->setDataTree(tree);
  });
  // Outside the guarded block, so the new model is shown even if reading the attributes failed.
  m_attributeView->setModel(m_attributeModel);
}

// Disables all entries first, then enables those that suit the current row. On an "ifcbuilding"
// row these are the new building and move entries; on "ifcproject" it is saving. Deselect all
// needs no node and stays enabled. A node without a live IFC object has an empty type and matches
// no branch.
void kvnBimBrowserDock::updateContextActions(QTreeView* view)
{
  m_menuView = view;
  for (QAction* action : m_contextActions)
    action->setEnabled(false);
  m_contextActions[kDeselectAll]->setEnabled(true);
  RepresentationNode* node = view ? nodeOfIndex(view->currentIndex()) : nullptr;
  if (!node)
    return;
  const OdAnsiString type = typeNameOf(node->getDAIObjId());
  if (type == "ifcbuilding")
  {
    m_contextActions[kNewBuilding]->setEnabled(true);
    m_contextActions[kMoveHere]->setEnabled(true);
  }
  else if (type == "ifcproject")
    m_contextActions[kSaveProject]->setEnabled(true);
  else if (type == "ifcsite")
  {
    m_contextActions[kNewSite]->setEnabled(true);
    m_contextActions[kMoveHere]->setEnabled(true);
  }
  // Depends on the project having groups, not on the node type. The lookup can throw; the entry
  // then stays disabled and the menu still opens.
  guarded("Bim Browser", [&] {
    kvnDbIfcProjectInstancePtr instance = findReprNodeProject(node);
    if (!instance.isNull() && !instance->getGroups().empty())
      m_contextActions[kSelectByGroup]->setEnabled(true);
  });
}

void kvnBimBrowserDock::onContextMenuRequested(const QPoint& pos)
{
  // sender() is set just while a signal is being delivered, so this slot can't be called directly.
  QTreeView* view = qobject_cast<QTreeView*>(sender());
  QMenu* menu = view ? view->property("ContextMenu").value<QMenu*>() : nullptr;
  if (!menu)
    return;
  updateContextActions(view);
  menu->exec(view->viewport()->mapToGlobal(pos));
}

// Rebuilds the project's model from its IFC data, then swaps its part of the displayed tree. The
// callers open the instance for write first and run inside guarded(), since both failures are
// thrown.
void kvnBimBrowserDock::refreshProject(kvnDbIfcProjectInstance* instance)
{
  if (!instance->updateModel(false, m_database))
    throw OdError(eInvalidInput, OdString::fromQString(instance->updateError()));
  if (!m_representationModel || !m_representationModel->replaceProjectWith(instance->getRepresentationTree()))
    throw OdError(eInvalidInput);
}

// Creates a site or building beside the current node and numbers it by the count taken before
// creation: if countOf() gives 2, the new site is called "Site 2". If nothing was made, the
// project is neither opened for write nor refreshed.
void kvnBimBrowserDock::createNextTo(bool site)
{
  RepresentationNode* node = currentNode();
  if (!node)
    return;
  kvnDbIfcProjectInstancePtr instance = requireNodeProject(node);
  const unsigned int count = instance->countOf(site ? "ifcsite" : "ifcbuilding");
  const QString name = (site ? tr("Site") : tr("Building")) + QLatin1Char(' ') + QString::number(count);
  const QString description = site ? tr("This is a new site") : tr("This is a new building");
  const OdDAIObjectId made =
      site ? kvn::ifc::makeSiteNextTo(OdString::fromQString(name), OdString::fromQString(description),
                                      node->getDAIObjId())
           : kvn::ifc::makeBuildingNextTo(OdString::fromQString(name), OdString::fromQString(description),
                                          node->getDAIObjId());
  if (!isLive(made))
    return;
  instance = openForWrite(instance);
  refreshProject(instance);
  m_representationModel->rebuildIndexCache();
}

void kvnBimBrowserDock::createNewSite()
{
  guarded("Create a new site", [&] { createNextTo(true); });
}

void kvnBimBrowserDock::createNewBuilding()
{
  guarded("Create a new building", [&] { createNextTo(false); });
}

// Moves the selected elements below the current node. What to move and where it sits now is
// collected before the move, because the move and the model update change the structure. The node
// pointer is not used after the update; the target id is kept by value for that reason.
void kvnBimBrowserDock::moveSelectedHere()
{
  guarded("Move selected element(s) here", [&] {
    RepresentationNode* node = currentNode();
    if (!node)
      return;
    kvnDbIfcProjectInstancePtr instance = requireNodeProject(node);
    const OdDAIObjectId target = node->getDAIObjId();
    instance = openForWrite(instance);
    OdArray<OdAnsiString> excluded;
    excluded.append("ifcproject");
    excluded.append("ifcsite");
    // Projects and sites are never moved. Buildings may go to a site, so "ifcbuilding" is excluded
    // just when the target is not a site.
    if (node->getDataType() != kvnIBimRepresentationNode::Site)
      excluded.append("ifcbuilding");
    OdArray<OdDAIObjectId> keep;
    keep.append(target);
    OdArray<OdDAIObjectId> ids = instance->getSelectedLeafItemsExcluding(excluded, keep);
    if (ids.isEmpty())
      return;
    const OdArray<OdDAIObjectId> affected = instance->addBuildingElementParentsAndSiblings(ids);
    OdArray<OdArray<OdDAIObjectId>> paths = instance->getPathIds(ids, excluded);
    const bool moved = instance->moveElementsToBuiling(paths, target);
    // Done before the result is checked, so the drawing selection is cleared even if the move
    // failed.
    kvn::bim::ops::clearSelection(m_database);
    if (!moved)
      return;
    if (!instance->updateModel(false, m_database))
      throw OdError(eInvalidInput, OdString::fromQString(instance->updateError()));
    // These are the two steps of refreshProject() with the unchecking between them: the nodes are
    // looked up by id in the updated model, and the tree that is then shown already has them
    // unchecked.
    for (const OdDAIObjectId& id : affected)
      if (std::shared_ptr<RepresentationNode> n = instance->getNode(id))
        n->setSelected(Qt::Unchecked);
    if (!m_representationModel || !m_representationModel->replaceProjectWith(instance->getRepresentationTree()))
      throw OdError(eInvalidInput);
  });
}

void kvnBimBrowserDock::saveProjectAs()
{
  guarded("Save project as...", [&] {
    RepresentationNode* node = currentNode();
    if (!node || typeNameOf(node->getDAIObjId()) != "ifcproject")
      return;
    kvnDbIfcProjectInstancePtr instance = requireNodeProject(node);
    IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
    const QString key = QString::fromLatin1(kLastFolderKey);
    const QString lastFolder = app ? app->appSettings()->value(key).toString() : QString();
    // A callback, if set, supplies the file name in place of the dialog. An empty name means
    // cancelled and ends the command without touching the settings.
    const QString fileName =
        askSaveFileName ? askSaveFileName(lastFolder)
                        : QFileDialog::getSaveFileName(mainWindow(), tr("Save project"), lastFolder, ifcFileFilter());
    if (fileName.isEmpty())
      return;
    // Stores the folder without the file name, so "C:/work/a.ifc" leaves "C:/work" for the next
    // dialog. This happens before saving and holds even if the save fails.
    if (app)
      app->appSettings()->setValue(key, QFileInfo(fileName).absolutePath());
    OdResult result = eOk;
    // The comparison ignores case. Saving this project needs the module; without it the result is
    // eNotApplicable, which is printed below.
    if (instance->getUuid().iCompare(OD_T("Default")) == 0)
    {
      // The default project is written with the drawing's own entities.
      result = m_bim ? m_bim->saveDefaultIfcProjectAs(instance, node->shared_from_this(), fileName)
                     : eNotApplicable;
    }
    else
      result = openForWrite(instance)->saveAs(OdString::fromQString(fileName));
    // Saving reports failure through a result code, which guarded() doesn't see, so it has to be
    // printed here.
    if (result != eOk)
      printLine(tr("Save project as...: %1: %2").arg(fileName, OdError(result).description().toQString()));
  });
}

void kvnBimBrowserDock::selectByGroup()
{
  guarded("Select by group...", [&] {
    RepresentationNode* node = currentNode();
    // With no current row this throws, and the user gets a console message instead of a dialog.
    kvnDbIfcProjectInstancePtr instance = requireNodeProject(node);
    const std::vector<std::pair<OdString, OdDbStub*>> groups = instance->getGroupsWithEntitiesWithRepresentation();
    if (groups.empty())
      return;
    QWidget* parent = mainWindow() ? static_cast<QWidget*>(mainWindow()) : static_cast<QWidget*>(m_frame);
    QDialog* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("SelectByGroup"));
    dialog->setWindowTitle(tr("Select by group"));
    QHBoxLayout* layout = new QHBoxLayout(dialog);
    QComboBox* box = new QComboBox(dialog);
    for (const auto& group : groups)
      box->addItem(group.first.toQString());
    IkvnBimModule* bim = getBimModule();
    QPushButton* ok = new QPushButton(bim ? bim->getTrOk().toQString() : tr("OK"), dialog);
    if (ok->text().isEmpty())
      ok->setText(tr("OK"));
    layout->addWidget(box);
    layout->addWidget(ok);
    OdDbDatabase* database = m_database;
    // The dialog is not modal, so this runs after selectByGroup() has returned. Groups, instance
    // and database are therefore captured by value, and the smart pointer keeps the instance
    // referenced. Box entries were added in the order of groups, so the box index is also the
    // index into groups.
    connect(ok, &QPushButton::clicked, dialog, [box, groups, instance, dialog, database]() {
      const int at = box->currentIndex();
      if (at >= 0 && at < int(groups.size()))
      {
        const OdArray<OdDAIObjectId> members = instance->getGroupObjIds(OdDAIObjectId(groups[std::size_t(at)].second));
        const auto pairs = instance->getDAIObjAndReprInstIds(members);
        OdDbSelectionSetPtr set = kvn::bim::ops::workingSelectionSet(database);
        for (const auto& pair : pairs)
        {
          // A member with a representation instance is selected in the drawing through the
          // selection set; one without has just its tree node to check. The set is applied once,
          // after the loop.
          if (pair.second)
          {
            if (!set.isNull())
              set->append(OdDbObjectId(pair.second));
          }
          else if (std::shared_ptr<RepresentationNode> n = instance->getNode(OdDAIObjectId(pair.first)))
            n->setSelected(Qt::Checked);
        }
        if (!set.isNull())
          kvn::utils::db::applySelectionChange(set, getConsole(), true, database);
      }
      dialog->close();
    });
    dialog->show();
  });
}

// Clears both sides of the selection: representation instances in the drawing, then the check
// states in each live project. Other entities in the selection set stay selected.
void kvnBimBrowserDock::deselectAll()
{
  guarded("Deselect all", [&] {
    if (!m_representationModel)
      return;
    for (const OdDbObjectId& id : projectInstanceIds())
    {
      IkvnConsole* console = getConsole();
      OdDbSelectionSetPtr set = kvn::bim::ops::workingSelectionSet(m_database);
      if (console && !set.isNull())
      {
        // Members are collected first and removed afterwards, so the set isn't changed while its
        // ids are being walked.
        std::vector<OdDbObjectId> instances;
        for (const OdDbObjectId& member : set->objectIdArray())
        {
          OdDbObjectPtr object = isLive(member) ? member.openObject() : OdDbObjectPtr();
          if (!object.isNull() && object->isKindOf(kvnDbIfcRepresentationInstance::desc()))
            instances.push_back(member);
        }
        if (!instances.empty())
        {
          for (const OdDbObjectId& member : instances)
          {
            set->remove(member);
            // Highlighting is switched off on the entity itself, in addition to taking it out of
            // the set.
            OdDbEntity::cast(member.openObject(OdDb::kForRead))->highlight(false);
          }
          kvn::utils::db::applySelectionChange(set, console, true, m_database);
          kvn::bim::ops::updateViews(m_database);
        }
      }
      if (id.isNull() || id.isErased())
        continue;
      kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::cast(id.safeOpenObject());
      if (instance.isNull())
        throw OdError(eNotThatKindOfClass);
      instance->deselectAll();
      m_representationModel->refreshLayout();
    }
  });
}
