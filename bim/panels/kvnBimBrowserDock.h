#ifndef KVN_BIM_BROWSER_DOCK_H
#define KVN_BIM_BROWSER_DOCK_H

// The "Bim Browser" dock: a tool bar, the representation tree of the
// drawing's IFC projects and, below it, the attributes of the row last
// clicked. The tree's context menu adds sites and buildings, moves the
// selected elements under a site or building, saves a project, selects by
// IFC group and clears every selection; a hover filter opens the check-box
// editors of the row under the pointer. The module builds it once the event
// loop runs; built with the module as parent, the dock installs itself as
// the module's dock, hands its configuration widgets over and reads the
// module's project instances. Alone it is handed them:
//
//   kvnBimBrowserDock* browser = new kvnBimBrowserDock(module);
//   browser->build();                        // docked left under "bim_vis_manager/browser"
//   browser->setCurrentDatabase(pDb);
//   browser->setProjectInstanceIds(ids);     // without a module only
//   browser->installModels(representationModel, typesModel);
#include "kvnBimRepresentationTree.h"
#include "kvnBimVisDockSeam.h"

#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdSmartPtr.h"

#include <QDockWidget>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class OdDbDatabase;
class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeView;
class QVBoxLayout;
class kvnBimKit;
class kvnBimVisDataTreeModel;
class kvnBimVisProjectTreeModel;
class kvnDbIfcProjectInstance;

// Opens the check-box editors of the hovered row and closes those of the row before.
class ProjectTreeEVF : public QObject
{
  Q_OBJECT

public:
  ProjectTreeEVF(QTreeView* view, kvnBimVisProjectTreeModel* model, QModelIndex* selectionEditor,
                 QModelIndex* visibilityEditor, QObject* parent);
  void setModel(kvnBimVisProjectTreeModel* model) { m_model = model; }
  kvnBimVisProjectTreeModel* model() const { return m_model; }
  // Never consumes the event.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTreeView* m_view;
  kvnBimVisProjectTreeModel* m_model;
  QModelIndex* m_selectionEditor;
  QModelIndex* m_visibilityEditor;
};

class kvnBimBrowserDock : public QObject, public kvnBimVisDockSeam
{
  Q_OBJECT

public:
  static constexpr const char* kDockKey = "bim_vis_manager/browser";
  static constexpr const char* kLastFolderKey = "BimModuleSettings_20230131/lastFolder";

  explicit kvnBimBrowserDock(QObject* parent = nullptr);
  ~kvnBimBrowserDock() override;

  // The dock with the main window as parent, added and tracked under its key.
  QDockWidget* build();
  QDockWidget* dock() const { return m_dock; }
  // The frame with everything in it (the dock's widget).
  QWidget* createBimVisDockWidget();

  // The module this dock serves; null when built without one.
  kvnBimKit* module() const { return m_bim; }
  // What the module keeps: the drawing shown, its project instances in the
  // order they were added (the module's own list when there is a module),
  // and the two tree models (owned from here on; null takes them away).
  void setCurrentDatabase(OdDbDatabase* database) { m_database = database; }
  OdDbDatabase* currentDatabase() const { return m_database; }
  void setProjectInstanceIds(const OdArray<OdDbObjectId>& ids) { m_projectInstanceIds = ids; }
  const OdArray<OdDbObjectId>& projectInstanceIds() const;
  // Shows the representation model with its delegates, enables the tool bar and checks "Hierarchy".
  void installModels(kvnBimVisProjectTreeModel* representation, kvnBimVisProjectTreeModel* types);
  // Deletes both tree models and the attribute model; the widgets stay.
  void releaseModels();
  kvnBimVisProjectTreeModel* representationModel() const { return m_representationModel; }
  kvnBimVisProjectTreeModel* typesModel() const { return m_typesModel; }
  kvnBimVisDataTreeModel* attributeModel() const { return m_attributeModel; }

  // Fresh trees with an empty root; false without a current drawing.
  bool setupDbIfcRepresentationTree();
  bool setupDbIfcTypesTree();
  std::shared_ptr<kvnIBimRepresentationTree> representationTree() override { return m_representationTree; }
  std::shared_ptr<kvnIBimRepresentationTree> typesTree() const { return m_typesTree; }

  // The module service's tree operations.
  void removeFromProjectTreeModel(std::shared_ptr<kvnIBimRepresentationNode> node, std::function<void()> removal);
  OdResult projectTreeModelChanged(std::shared_ptr<kvnIBimRepresentationNode> first,
                                   std::shared_ptr<kvnIBimRepresentationNode> second);
  void resetIfcDataTree();

  // What the module asks of its dock.
  bool showProjectInstance(kvnDbIfcProjectInstance* instance) override;
  void dropModels() override;
  bool hasRepresentationModel() const override { return m_representationModel != nullptr; }
  bool nodeSelectionChanged(kvnIBimRepresentationNode* node, bool reveal) override;
  void repaintRepresentation() override;

  // The first project instance of the list whose tree holds the node; null
  // when none does. An entry of another class raises not-that-kind-of-class.
  OdSmartPtr<kvnDbIfcProjectInstance> findReprNodeProject(const kvn::ifc::model::RepresentationNode* node) const;
  // The project the node lies in; OdError eNullPtr when it lies in none.
  OdSmartPtr<kvnDbIfcProjectInstance> requireNodeProject(const kvn::ifc::model::RepresentationNode* node) const;
  OdSmartPtr<kvnDbIfcProjectInstance>
  findReprNodeProject(const std::shared_ptr<kvn::ifc::model::RepresentationNode>& node) const;

  // Widgets, for the module and the tests.
  QTreeView* representationView() const { return m_representationView; }
  QTreeView* attributeView() const { return m_attributeView; }
  QToolBar* toolBar() const { return m_toolBar; }
  QMenu* contextMenu() const { return m_contextMenu; }
  ProjectTreeEVF* hoverFilter() const { return m_hoverFilter; }
  QComboBox* configurationBox() const { return m_configurationBox; }
  enum ContextAction { kNewSite, kNewBuilding, kMoveHere, kSaveProject, kSelectByGroup, kDeselectAll };
  QAction* contextAction(ContextAction which) const;
  enum ViewMode { kHierarchy, kDomains, kGroups, kLayers };
  QAction* viewModeAction(ViewMode mode) const { return m_viewModes[mode]; }
  QAction* distanceAction() const { return m_distance; }
  QAction* configurationAction(int i) const { return m_configurationActions[i]; }
  const QModelIndex& selectionEditorIndex() const { return m_selectionEditor; }
  const QModelIndex& visibilityEditorIndex() const { return m_visibilityEditor; }

  // The enabled states of the menu's actions for the view's current row; the
  // actions then act on that view.
  void updateContextActions(QTreeView* view);
  // The save dialog's filter: the translated "Ifc files" and the pattern.
  static QString ifcFileFilter();
  // Asks for the file name; a test installs its own answer.
  std::function<QString(const QString& folder)> askSaveFileName;

public slots:
  void onRowClicked(const QModelIndex& index);
  void onContextMenuRequested(const QPoint& pos);
  void showHierarchy();
  void showDomains();
  void showGroups();
  void showLayers();
  void measureDistance();
  void createNewSite();
  void createNewBuilding();
  void moveSelectedHere();
  void saveProjectAs();
  void selectByGroup();
  void deselectAll();

private:
  struct RowContext;
  kvn::ifc::model::RepresentationNode* nodeOfIndex(const QModelIndex& index) const;
  kvn::ifc::model::RepresentationNode* currentNode() const;
  void checkViewMode(ViewMode mode);
  void showModel(kvnBimVisProjectTreeModel* model);
  void createNextTo(bool site);
  void refreshProject(kvnDbIfcProjectInstance* instance);
  // Runs an action; an error it raises becomes one console line.
  void guarded(const char* action, const std::function<void()>& run);

  kvnBimKit* m_bim = nullptr;
  QPointer<QDockWidget> m_dock;
  QFrame* m_frame = nullptr;
  QVBoxLayout* m_layout = nullptr;
  QSplitter* m_splitter = nullptr;
  QTreeView* m_representationView = nullptr;
  QTreeView* m_attributeView = nullptr;
  ProjectTreeEVF* m_hoverFilter = nullptr;
  kvnBimVisProjectTreeModel* m_representationModel = nullptr;
  kvnBimVisProjectTreeModel* m_typesModel = nullptr;
  kvnBimVisDataTreeModel* m_attributeModel = nullptr;
  std::shared_ptr<kvnIBimRepresentationTree> m_representationTree;
  std::shared_ptr<kvnIBimRepresentationTree> m_typesTree;
  QModelIndex m_selectionEditor;
  QModelIndex m_visibilityEditor;
  QMenu* m_contextMenu = nullptr;
  QAction* m_contextActions[6] = {};
  QPointer<QTreeView> m_menuView;
  QToolBar* m_toolBar = nullptr;
  QAction* m_viewModes[4] = {};
  QAction* m_configurationActions[4] = {};
  QComboBox* m_configurationBox = nullptr;
  QAction* m_distance = nullptr;
  OdDbDatabase* m_database = nullptr;
  OdArray<OdDbObjectId> m_projectInstanceIds;
};

#endif
