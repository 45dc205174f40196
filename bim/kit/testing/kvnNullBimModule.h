/*
 * Lets tests run code that needs an IkvnBimModule with no project, dock widget or tree behind it.
 * The class holds no fields, so a setter drops what it is given and the matching getter goes on
 * answering as if nothing had been set. A derived class that wants a value to come back has to
 * override both sides of such a pair. Callbacks and output arguments are left alone too.
 */
#ifndef KVN_NULL_BIM_MODULE_H
#define KVN_NULL_BIM_MODULE_H

// A BIM module service that has nothing: every operation answers null,
// empty, false or eNullPtr, so a test double overrides only what it records.
// Derive a QObject from it with Q_INTERFACES(IkvnBimModule) to register it.
#include "kvnIBimModule.h"

#include "kvnBimRepresentationTree.h"
#include "kvnDbIfcProjectInstance.h"

class kvnNullBimModule : public IkvnBimModule
{
public:
  // The callback is dropped and not run, so a test whose caller waits for it has to override this
  // and call it.
  void removeFromProjectTreeModel(std::shared_ptr<kvnIBimRepresentationNode>, std::function<void()>) override {}
  void resetIfcDataTree() override {}
  OdSmartPtr<kvnDbIfcProjectInstance> getCopyOfDefaultIfcProjectWithIfcEntities() override { return {}; }
  OdResult projectTreeModelChanged(std::shared_ptr<kvnIBimRepresentationNode>,
                                   std::shared_ptr<kvnIBimRepresentationNode>) override
  {
    return eNullPtr;
  }
  OdDbObjectId getCurrentDefaultIfcProjectId() const override { return OdDbObjectId(); }
  OdString getTrIfcVisibilityAllItemName() const override { return OdString(); }
  OdString getTrIfcVisibilityNoneItemName() const override { return OdString(); }
  OdString getTrIfcVisibilityOnlyPrefix() const override { return OdString(); }
  OdString getTrDefault() const override { return OdString(); }
  OdString getTrOk() const override { return OdString(); }
  OdString getTrCancel() const override { return OdString(); }
  OdString selectVisibilityConfDialog() override { return OdString(); }
  bool setVisibilityConf(OdDbDatabase*, const OdString&, bool, std::shared_ptr<kvnIBimRepresentationTree>,
                         OdSmartPtr<kvnDbIfcProjectInstance>) override
  {
    return false;
  }
  OdString getCurrentVisibilityConf() const override { return OdString(); }
  void representationInstanceVisibilityChanged() override {}
  std::shared_ptr<kvnIBimRepresentationTree> getBimVisDockRepresentationTree() override { return {}; }
  bool makeIfcMaterialIds(OdDbDatabase*) override { return false; }
  OdDbObjectId getIfcMaterialId(OdDbDatabase*, const OdString&, bool) override { return OdDbObjectId(); }
  OdDbObjectId getIfcDefaultMaterialId(OdDbDatabase*) override { return OdDbObjectId(); }
  OdDbObjectId getIfcProjectInstancesDictId(OdDbDatabase*) override { return OdDbObjectId(); }
  // The OdString reference is not written, so the caller keeps whatever it put there before the
  // call; the null return is the only sign that no project was added.
  OdSmartPtr<kvnDbIfcProjectInstance> addIfcProjectInstance(OdDbDatabase*, const OdString&, OdString&) override
  {
    return {};
  }
  // Saving answers eNotImplementedYet while projectTreeModelChanged answers eNullPtr, so a caller
  // can tell the two refusals apart by code.
  OdResult saveCurrentIfcProjectAs(const OdString&) override { return eNotImplementedYet; }
  QDockWidget* getBimDockWidget() override { return nullptr; }
  QDockWidget* getBimVisDockWidget() override { return nullptr; }
  OdDbObjectId getBimDictId(OdDbDwgFiler*) override { return OdDbObjectId(); }
  OdDbObjectId getBimDictId() override { return OdDbObjectId(); }
  OdString getBimProjectKey() override { return OdString(); }
  OdDbObjectId getBimProjectId() override { return OdDbObjectId(); }
  void setCurrentDwgDb(OdSmartPtr<OdDbDatabase>) override {}
  OdSmartPtr<OdDbDatabase> getCurrentDwgDb() override { return {}; }
  kvnBimProjectTreeModel* getProjectTreeModel() override { return nullptr; }
  void setProjectTreeModel(kvnBimProjectTreeModel*) override {}
  // Overriding one overload hides the base class's others of the same name, so the
  // using-declarations at the end of the class bring them back for callers holding a
  // kvnNullBimModule.
  void appendProductToTreeModel(kvnADbBimProduct*, const QString&) override {}
  void updateProjectLongName(const OdString&, bool) override {}
  void updateProjectDescription(const OdString&, bool) override {}
  bool refreshPropSources(OdPropSource*, bool) override { return false; }

  using IkvnBimModule::appendProductToTreeModel;
  using IkvnBimModule::getBimDictId;
  using IkvnBimModule::getBimProjectId;
};

#endif
