#ifndef KVN_BIM_KIT_H
#define KVN_BIM_KIT_H

// The module object of kvnBimKit ("kvnBimKit.tx"), which the main program
// loads by name, and the BIM module service "kvn.IBimModule" in one. The
// constructor registers the service with the drawing-changed topic and
// queues the visibility dock; initApp registers the BIM and IFC classes, the
// pages of the project, site, building and storey, the two other topics and
// the four IFC commands. When a drawing becomes current it gets its BIM
// structure once: an owner history with its actors and a project with its
// site, building and storey, all in the drawing's "KVN_BIM_DICT". Setting
// that up is no edit: a drawing only looked at stays unmodified.
#include "kvnBimBrowserDock.h"
#include "kvnBimIfcInterfaces.h"
#include "kvnBimIfcMaterials.h"
#include "kvnBimVisDockSeam.h"
#include "kvnIBimModule.h"
#include "kvnIfcCommands.h"
#include "kvnModuleInterface.h"

#include "OdDbDatabase.h"
#include "OdEdCommandStack.h"
#include "OdPropBase.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

#include <QObject>
#include <QtPlugin>

#include <memory>
#include <unordered_map>
#include <unordered_set>

class kvnBimVisibilityConfs;
namespace kvn
{
namespace ifc
{
class ServicesManager;
}
} // namespace kvn
class kvnDbBimProject;

class kvnBimKit : public QObject, public OdRxModule, public IkvnBimModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnBimModule OdRxModule)

public:
  kvnBimKit();
  ~kvnBimKit() override;

  // The id with the drawing-changed topic, as the constructor registers it.
  static const char* constructionRegistration();
  // The id with the three topics, as initApp registers it and uninitApp removes it.
  static const char* registration();

  void initApp() override;
  void uninitApp() override;

  // ---- IkvnBimModule, in slot order
  void removeFromProjectTreeModel(std::shared_ptr<kvnIBimRepresentationNode> node,
                                  std::function<void()> removal) override;
  void resetIfcDataTree() override;
  OdSmartPtr<kvnDbIfcProjectInstance> getCopyOfDefaultIfcProjectWithIfcEntities() override;
  OdResult projectTreeModelChanged(std::shared_ptr<kvnIBimRepresentationNode> node,
                                   std::shared_ptr<kvnIBimRepresentationNode> parent) override;
  OdDbObjectId getCurrentDefaultIfcProjectId() const override { return m_defaultIfcProjectId; }
  OdString getTrIfcVisibilityAllItemName() const override;
  OdString getTrIfcVisibilityNoneItemName() const override;
  OdString getTrIfcVisibilityOnlyPrefix() const override;
  OdString getTrDefault() const override;
  OdString getTrOk() const override;
  OdString getTrCancel() const override;
  OdString selectVisibilityConfDialog() override;
  bool setVisibilityConf(OdDbDatabase* pDb, const OdString& name, bool keepEntities,
                         std::shared_ptr<kvnIBimRepresentationTree> tree,
                         OdSmartPtr<kvnDbIfcProjectInstance> instance) override;
  OdString getCurrentVisibilityConf() const override;
  void representationInstanceVisibilityChanged() override;
  std::shared_ptr<kvnIBimRepresentationTree> getBimVisDockRepresentationTree() override;
  bool makeIfcMaterialIds(OdDbDatabase* pDb) override;
  OdDbObjectId getIfcMaterialId(OdDbDatabase* pDb, const OdString& ifcClassName, bool useDefault) override;
  OdDbObjectId getIfcDefaultMaterialId(OdDbDatabase* pDb) override;
  OdDbObjectId getIfcProjectInstancesDictId(OdDbDatabase* pDb) override;
  OdSmartPtr<kvnDbIfcProjectInstance> addIfcProjectInstance(OdDbDatabase* pDb, const OdString& ifcFilePath,
                                                            OdString& uuid) override;
  QString ifcProjectInstanceRefusal() const override { return m_refusal; }
  OdResult saveCurrentIfcProjectAs(const OdString& filePath) override;
  QDockWidget* getBimDockWidget() override { return nullptr; }
  QDockWidget* getBimVisDockWidget() override { return m_visDock; }
  OdDbObjectId getBimDictId(OdDbDwgFiler* pFiler) override;
  OdDbObjectId getBimDictId() override;
  OdString getBimProjectKey() override;
  OdDbObjectId getBimProjectId() override;
  void setCurrentDwgDb(OdSmartPtr<OdDbDatabase> pDb) override;
  OdSmartPtr<OdDbDatabase> getCurrentDwgDb() override { return m_currentDb; }
  kvnBimProjectTreeModel* getProjectTreeModel() override { return m_treeModel; }
  void setProjectTreeModel(kvnBimProjectTreeModel* model) override { m_treeModel = model; }
  void appendProductToTreeModel(kvnADbBimProduct* product, const QString& name) override;
  void updateProjectLongName(const OdString& name, bool propagate) override;
  void updateProjectDescription(const OdString& description, bool propagate) override;
  bool refreshPropSources(OdPropSource* source, bool rebuildWidgets) override;
  void scaleLengths(OdDbDatabase* pDb, double factor) override;

  using IkvnBimModule::appendProductToTreeModel;
  using IkvnBimModule::getBimDictId;
  using IkvnBimModule::getBimProjectId;

  // The Bim Browser dock installs itself here; null takes it away.
  void setVisDock(kvnBimVisDockSeam* dock) { m_dock = dock; }
  kvnBimVisDockSeam* visDock() const { return m_dock; }
  // The configuration selector and its actions, attached by the dock.
  kvnBimVisibilityConfs& visibilityConfs() { return *m_confs; }
  // The current drawing's IFC project instances in the order they were shown.
  const OdArray<OdDbObjectId>& ifcProjectInstanceIds() const { return m_instanceIds; }
  // The instance joins the list and the dock's trees.
  void addIfcProjectInstanceHelper(kvnDbIfcProjectInstance* instance);
  // The template copied into the project's IFC folder and linked under key;
  // false without a project folder, OdError 5 when the copy or the link fails.
  bool createDefaultIfcProject(OdDbDatabase* pDb, const OdString& key);
  // ":/data/bim_module/Default_4.3_m.ifc", the main program's resource.
  static const char* defaultTemplatePath();
  // The drawing's entities of the element nodes below the project node
  // written into the instance's model (its file loaded anew), in one "Body"
  // context, at the drawing's true size: the model's result; 418 without a
  // model or a project node, 21 for an instance not appended.
  OdResult fillIfcProjectWithIfcEntities(kvnDbIfcProjectInstance* instance, OdDbDatabase* drawing);
  // The same into the file read from source, written to target when asked.
  OdResult writeIfcProjectWithIfcEntities(const OdString& source, const OdString& target,
                                          kvn::ifc::ServicesManager& services,
                                          const std::shared_ptr<kvnIBimRepresentationNode>& node,
                                          kvn::ifc::Version version, bool write);
  // "Save project as..." of the default project: its file in the project's
  // IFC folder read through a temporary copy, written with the drawing's
  // entities to fileName. eFileNotFound without the file, eCopyFailed when
  // the copy fails, else the write's result.
  OdResult saveDefaultIfcProjectAs(kvnDbIfcProjectInstance* instance,
                                   const std::shared_ptr<kvnIBimRepresentationNode>& node, const QString& fileName);
  // The objects found selected at the last selection change of the drawing.
  const std::unordered_set<OdDbStub*>* rememberedSelection(OdDbDatabase* pDb) const;

  // The IFC project instances record the current drawing's "Default" project here.
  void setCurrentDefaultIfcProjectId(const OdDbObjectId& id) { m_defaultIfcProjectId = id; }
  // The dock's state and actions; null until the dock is built.
  kvnBimBrowserDock* browser() const { return m_browser; }
  // The type text of the node that groups the projects, translated when the module loaded.
  const OdString& trProjects() const { return m_trProjects; }

  // The drawing's BIM structure, made when its project key is missing; the id of its project.
  OdDbObjectId ensureStructure(OdDbDatabase* pDb);
  // The project page's source and dialog, for the drawing shown last.
  OdPropBase* projectSource() const { return m_projectSource.get(); }
  const OdString& dialogId() const { return m_dialogId; }
  const kvnBimIfcMaterials& ifcMaterials() const { return m_materials; }

public slots:
  void refresh(const QString& topic, const QString& data);
  // Connected by no widget.
  void showProps(const QModelIndex& index);

private:
  // The dictionary under key in the drawing's named objects, made when missing; null without a drawing.
  static OdDbObjectId namedDictionary(OdDbDatabase* pDb, const OdChar* key);
  // The "Bim Browser" dock, built once by the queued call of the constructor.
  void buildVisibilityDock();
  void updateProject(void (kvnDbBimProject::*set)(const OdString&, bool), const OdString& text, bool propagate);
  void buildProjectDialog(const OdDbObjectId& projectId);
  void closeProjectDialog();
  void drawingClosed();
  void drawingChanged();
  void selectionChanged();
  void showDrawingProjects(OdDbDatabase* pDb);
  void appendSiteEntities(OdDbDatabase* pDb);

  OdStaticRxObject<kvnCmdImportIfcAdv> m_cmdImportIfcAdv;
  OdStaticRxObject<kvnCmdExportIfc> m_cmdExportIfc;
  OdStaticRxObject<kvnCmdIfcLoad> m_cmdIfcLoad;
  OdStaticRxObject<kvnCmdIfcMerge> m_cmdIfcMerge;
  kvnBimIfcMaterials m_materials;
  QDockWidget* m_visDock = nullptr;
  kvnBimBrowserDock* m_browser = nullptr;
  OdPropBasePtr m_projectSource;
  OdPropBasePtr m_dialogSource;
  OdString m_dialogId;
  OdSmartPtr<OdDbDatabase> m_currentDb;
  kvnBimProjectTreeModel* m_treeModel = nullptr;
  OdDbObjectId m_defaultIfcProjectId;
  OdString m_trProjects;
  OdRxModule* m_tdDb = nullptr;
  OdEdCommandStackPtr m_commandStack;
  kvnBimVisDockSeam* m_dock = nullptr;
  std::unique_ptr<kvnBimVisibilityConfs> m_confs;
  OdArray<OdDbObjectId> m_instanceIds;
  std::unique_ptr<kvnBimProjectTreeModel> m_ownTreeModel;
  std::unordered_map<OdDbDatabase*, std::unordered_set<OdDbStub*>> m_selection;
  std::unordered_set<OdDbDatabase*> m_toldNoProject;
  QString m_refusal; // why the last addIfcProjectInstance linked nothing
};

#endif
