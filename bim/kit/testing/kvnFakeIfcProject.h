#ifndef KVN_FAKE_IFC_PROJECT_H
#define KVN_FAKE_IFC_PROJECT_H

// Tests of the IFC project hooks: a project object of a drawing that keeps a
// representation tree in memory, and a BIM module that names it as the
// current default project. kvnIfcProjectScope sets up both and takes them
// down again; without it no BIM module is registered.
#include "kvnNullBimModule.h"
#include "kvnIfcBuildingProxy.h"

#include "OdDbObject.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class kvnFakeIfcProject : public OdDbObject, public kvn::ifc::IRepresentationTreeProject
{
public:
  ODDB_DECLARE_MEMBERS(kvnFakeIfcProject);

  struct Node
  {
    OdDbObjectId entity;
    OdString name;
    OdString secondName;
    std::vector<kvn::ifc::PartNode> parts;
  };
  // Without a tree every tree function answers eNullPtr.
  bool hasTree = true;
  std::vector<Node> nodes;
  // Entities listed as added without an IFC instance.
  std::vector<OdDbObjectId> withoutIfcInstance;

  bool holds(const OdDbObjectId& entity) const;

  bool hasRepresentationTree() const override { return hasTree; }
  bool hasBuildingProxyNode(const OdDbObjectId& entity) const override { return holds(entity); }
  OdResult appendBuildingProxyNode(const OdDbObjectId& entity, const OdString& name, const OdString& secondName,
                                   const std::vector<kvn::ifc::PartNode>& parts) override;
  OdResult removeBuildingProxyNode(const OdDbObjectId& entity) override;
  bool isAddedDwgIdButNoDaiId(const OdDbObjectId& entity) const override;

protected:
  kvnFakeIfcProject() = default;
};
typedef OdSmartPtr<kvnFakeIfcProject> kvnFakeIfcProjectPtr;

class kvnFakeBimModule : public QObject, public kvnNullBimModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnBimModule)

public:
  OdDbObjectId defaultProject;
  // When set, every IFC class is drawn with the drawing's global material.
  bool givesMaterials = false;
  QStringList materialRequests;

  // When set, the project tree takes every row added (eOk); each is recorded.
  bool takesTreeChanges = false;
  std::vector<std::pair<std::shared_ptr<kvnIBimRepresentationNode>, std::shared_ptr<kvnIBimRepresentationNode>>>
    treeChanges;
  int dataTreeResets = 0;

  OdDbObjectId getCurrentDefaultIfcProjectId() const override { return defaultProject; }
  OdDbObjectId getIfcMaterialId(OdDbDatabase* pDb, const OdString& ifcClassName, bool useDefault) override;
  OdResult projectTreeModelChanged(std::shared_ptr<kvnIBimRepresentationNode> parent,
                                   std::shared_ptr<kvnIBimRepresentationNode> child) override;
  void resetIfcDataTree() override { ++dataTreeResets; }
};

// A BIM module registered with the running application for the scope's
// life; with a database, a default project in its named objects dictionary.
class kvnIfcProjectScope
{
public:
  explicit kvnIfcProjectScope(OdDbDatabase* pDb = nullptr);
  ~kvnIfcProjectScope();
  kvnIfcProjectScope(const kvnIfcProjectScope&) = delete;
  kvnIfcProjectScope& operator=(const kvnIfcProjectScope&) = delete;

  kvnFakeBimModule& module() { return *m_module; }
  const OdDbObjectId& projectId() const { return m_module->defaultProject; }
  // The project open for read (write with forWrite).
  kvnFakeIfcProjectPtr project(bool forWrite = false) const;

private:
  std::unique_ptr<kvnFakeBimModule> m_module;
  bool m_registered = false;
};

// The platform closes an object it has undone with its undoing flag set; the
// stand-in's undo restores in place, so tests close the object that way.
void kvnCloseAsUndone(const OdDbObjectId& id);

// The membership of one entity through its life, as every site entity keeps
// it: held (once) under name and type after its append and close, out after
// an erase, back after an unerase (when unerasePutsBack) and at the close of
// an undo, and never twice. Failures are reported as test failures.
void kvnExpectProjectMembership(kvnIfcProjectScope& scope, const OdDbObjectId& id, const OdString& name,
                                const OdString& type, bool unerasePutsBack);

#endif
