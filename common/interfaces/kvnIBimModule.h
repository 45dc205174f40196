#ifndef KVN_I_BIM_MODULE_H
#define KVN_I_BIM_MODULE_H

// The BIM module service ("kvn.IBimModule"), offered by kvnBimKit: the BIM
// and IFC data of a drawing (the BIM dictionary with its project, the IFC
// project instances), the drawing the BIM panels show, the IFC materials,
// the visibility dock with its trees and configurations, the shared texts
// and the refresh of the project's property pages. Absent when kvnBimKit is
// not loaded.
//
// The operations stand in their fixed slot order. Other spellings callers
// were written with are thin wrappers at the end:
//   getBimDictId(db, create)    the BIM dictionary of a given drawing
//   getBimProjectId(db)         the project of a given drawing, read only
//   appendProductToTreeModel(product, OdString)
#include "kvnServices.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbObjectId.h"
#include "OdDbReferences.h"
#include "OdResult.h"
#include "OdSmartPtr.h"
#include "OdStaticRxObject.h"
#include "OdString.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

class OdDbDwgFiler;
class OdPropSource;
class QDockWidget;
class kvnADbBimProduct;
class kvnBimProjectTreeModel;
class kvnDbIfcProjectInstance;
class kvnIBimRepresentationNode;
class kvnIBimRepresentationTree;

#define KVN_IBIMMODULE_IID "kvn.IBimModule"

// The drawing entries of the BIM module.
#define KVN_BIM_DICT_KEY L"KVN_BIM_DICT"
#define KVN_BIM_PROJECT_KEY L"KVN_BIM_PROJECT_KEY"
#define KVN_IFC_PROJECT_INSTANCES_DICT_KEY L"KVN_IFC_PROJECT_INSTANCES_DICT"

class IkvnBimModule
{
public:
  virtual ~IkvnBimModule() = default;

  static constexpr const char* serviceId() { return KVN_IBIMMODULE_IID; }

  // ---- The project tree of the dock
  // Takes a node out of the dock's tree; removal runs in between.
  virtual void removeFromProjectTreeModel(std::shared_ptr<kvnIBimRepresentationNode> node,
                                          std::function<void()> removal) = 0;
  virtual void resetIfcDataTree() = 0;
  // A copy of the default IFC project holding the drawing's own IFC entities; null when none.
  virtual OdSmartPtr<kvnDbIfcProjectInstance> getCopyOfDefaultIfcProjectWithIfcEntities() = 0;
  // Tells the dock's tree that a node changed (418 when there is nothing to change).
  virtual OdResult projectTreeModelChanged(std::shared_ptr<kvnIBimRepresentationNode> node,
                                           std::shared_ptr<kvnIBimRepresentationNode> parent) = 0;
  // The current drawing's default IFC project; null when there is none.
  virtual OdDbObjectId getCurrentDefaultIfcProjectId() const = 0;

  // ---- Texts the BIM panels share, translated
  virtual OdString getTrIfcVisibilityAllItemName() const = 0;
  virtual OdString getTrIfcVisibilityNoneItemName() const = 0;
  // The translated "Only" and one blank.
  virtual OdString getTrIfcVisibilityOnlyPrefix() const = 0;
  virtual OdString getTrDefault() const = 0;
  virtual OdString getTrOk() const = 0;
  virtual OdString getTrCancel() const = 0;

  // ---- Visibility configurations
  // The name chosen in the dialog; empty when none was chosen.
  virtual OdString selectVisibilityConfDialog() = 0;
  virtual bool setVisibilityConf(OdDbDatabase* pDb, const OdString& name, bool keepEntities,
                                 std::shared_ptr<kvnIBimRepresentationTree> tree,
                                 OdSmartPtr<kvnDbIfcProjectInstance> instance) = 0;
  virtual OdString getCurrentVisibilityConf() const = 0;
  virtual void representationInstanceVisibilityChanged() = 0;
  // The visibility dock's representation tree, shared; null when there is none.
  virtual std::shared_ptr<kvnIBimRepresentationTree> getBimVisDockRepresentationTree() = 0;

  // ---- IFC materials
  // The drawing's IFC materials, made when missing; false when they are not all there.
  virtual bool makeIfcMaterialIds(OdDbDatabase* pDb) = 0;
  // The material of the IFC class (lower-case name, compared exactly); the
  // default material on a miss with useDefault; null for a drawing without materials.
  virtual OdDbObjectId getIfcMaterialId(OdDbDatabase* pDb, const OdString& ifcClassName, bool useDefault) = 0;
  virtual OdDbObjectId getIfcDefaultMaterialId(OdDbDatabase* pDb) = 0;

  // ---- IFC project instances
  // The drawing's "KVN_IFC_PROJECT_INSTANCES_DICT", made on first demand; null without a drawing.
  virtual OdDbObjectId getIfcProjectInstancesDictId(OdDbDatabase* pDb) = 0;
  // Links the IFC file to the drawing under uuid (a new one when empty, handed back); null on failure.
  virtual OdSmartPtr<kvnDbIfcProjectInstance> addIfcProjectInstance(OdDbDatabase* pDb, const OdString& ifcFilePath,
                                                                    OdString& uuid) = 0;
  // Why the last addIfcProjectInstance gave null, for a message naming the
  // file; empty after one that linked it.
  virtual QString ifcProjectInstanceRefusal() const { return QString(); }
  virtual OdResult saveCurrentIfcProjectAs(const OdString& filePath) = 0;

  // ---- Docks
  virtual QDockWidget* getBimDockWidget() = 0;
  // Null until the dock was built.
  virtual QDockWidget* getBimVisDockWidget() = 0;

  // ---- The BIM data of a drawing
  // The BIM dictionary of the drawing the filer reads or writes, made on
  // first demand; null without a filer or its drawing.
  virtual OdDbObjectId getBimDictId(OdDbDwgFiler* pFiler) = 0;
  // The same in the current drawing.
  virtual OdDbObjectId getBimDictId() = 0;
  virtual OdString getBimProjectKey() = 0;
  // The current drawing's project; null until it has one.
  virtual OdDbObjectId getBimProjectId() = 0;
  // The drawing the BIM panels show.
  virtual void setCurrentDwgDb(OdSmartPtr<OdDbDatabase> pDb) = 0;
  virtual OdSmartPtr<OdDbDatabase> getCurrentDwgDb() = 0;
  // The project tree model, not owned.
  virtual kvnBimProjectTreeModel* getProjectTreeModel() = 0;
  virtual void setProjectTreeModel(kvnBimProjectTreeModel* model) = 0;
  // Nothing without a project tree model.
  virtual void appendProductToTreeModel(kvnADbBimProduct* product, const QString& name) = 0;
  // The current drawing's project takes the long name (description); nothing
  // while the project itself is reporting to the project manager. The project
  // manager passes propagate false, so nothing goes back to it.
  virtual void updateProjectLongName(const OdString& name, bool propagate) = 0;
  virtual void updateProjectDescription(const OdString& description, bool propagate) = 0;
  // Refreshes the project's property dialog for the source (as
  // OdPropServices::refreshSources); false without one.
  virtual bool refreshPropSources(OdPropSource* source, bool rebuildWidgets) = 0;
  // The lengths the drawing's BIM records hold (elevations, placements) and the
  // placements of linked IFC files' products times factor, as the drawing's
  // unit changes with its model space; undone with it.
  virtual void scaleLengths(OdDbDatabase* pDb, double factor) { (void)pDb; (void)factor; }

  // ---- The same operations under the names other callers use.
  // The BIM dictionary of the drawing (the current one when null); without
  // create only an existing one, nothing is made.
  OdDbObjectId getBimDictId(OdDbDatabase* pDb, bool create)
  {
    if (!create)
      return namedEntry(pDb ? pDb->getNamedObjectsDictionaryId() : currentNamedObjects(), KVN_BIM_DICT_KEY);
    if (!pDb)
      return getBimDictId();
    OdStaticRxObject<OdDbWriteOnlyIdFiler> filer(OdDb::kIdFiler, pDb);
    return getBimDictId(&filer);
  }
  // The project of the drawing, read without making anything (the current
  // one's when null); null when it has none.
  OdDbObjectId getBimProjectId(OdDbDatabase* pDb)
  {
    return pDb ? namedEntry(getBimDictId(pDb, false), getBimProjectKey()) : getBimProjectId();
  }
  void appendProductToTreeModel(kvnADbBimProduct* product, const OdString& name)
  {
    appendProductToTreeModel(product, name.toQString());
  }

private:
  OdDbObjectId currentNamedObjects()
  {
    OdSmartPtr<OdDbDatabase> pDb = getCurrentDwgDb();
    return pDb.isNull() ? OdDbObjectId() : pDb->getNamedObjectsDictionaryId();
  }
  // The entry of a dictionary; a dictionary object of another class raises not-that-kind-of-class.
  static OdDbObjectId namedEntry(const OdDbObjectId& dictionaryId, const OdString& key)
  {
    if (dictionaryId.isNull())
      return OdDbObjectId();
    OdDbDictionaryPtr pDict = dictionaryId.safeOpenObject();
    return pDict->getAt(key);
  }
};

Q_DECLARE_INTERFACE(IkvnBimModule, KVN_IBIMMODULE_IID)

// The running BIM module, or null.
inline IkvnBimModule* getBimModule() { return kvnFindService<IkvnBimModule>(); }

#endif
