#ifndef KVN_BIM_MODULE_SERVICE_H
#define KVN_BIM_MODULE_SERVICE_H

// The "kvn.IBimModule" service of kvnBimKit. When a drawing becomes current it
// gets its BIM structure once: an owner history with its actors and a project
// with its site, building and storey, all in the drawing's "KVN_BIM_DICT".
// Setting that up is no edit: a drawing only looked at stays unmodified.
#include "kvnIBimModule.h"

#include "OdPropBase.h"

#include <QObject>

class kvnBimModuleService : public QObject, public kvnIBimModule
{
  Q_OBJECT
  Q_INTERFACES(kvnIBimModule)

public:
  static const char* registration();

  OdDbObjectId getBimDictId(OdDbDatabase* pDb, bool create) override;
  OdString getBimProjectKey() const override;
  OdDbObjectId getBimProjectId(OdDbDatabase* pDb) override;
  void updateProjectLongName(const OdString& name, bool notify = false) override;
  void updateProjectDescription(const OdString& description, bool notify = false) override;
  bool refreshPropSources(OdPropBase* source, bool flag) override;
  void setProjectTreeModel(QObject* model) override { m_treeModel = model; }
  QObject* getProjectTreeModel() const override { return m_treeModel; }
  void appendProductToTreeModel(kvnADbBimProduct* product, const OdString& text) override;
  OdDbObjectId getCurrentDefaultIfcProjectId() const override { return m_defaultIfcProjectId; }
  // The IFC project instances record the current drawing's "Default" project here.
  void setCurrentDefaultIfcProjectId(const OdDbObjectId& id) { m_defaultIfcProjectId = id; }

  // The drawing's BIM structure, made when its project key is missing; the id of its project.
  OdDbObjectId ensureStructure(OdDbDatabase* pDb);
  // The project page's source and dialog, for the drawing shown last.
  OdPropBase* projectSource() const { return m_projectSource.get(); }
  const OdString& dialogId() const { return m_dialogId; }

public slots:
  void refresh(const QString& topic, const QString& data);

private:
  OdDbDatabase* currentDatabase() const;
  void buildProjectDialog(const OdDbObjectId& projectId);
  void closeProjectDialog();

  QObject* m_treeModel = nullptr;
  OdDbObjectId m_defaultIfcProjectId;
  OdPropBasePtr m_projectSource;
  OdString m_dialogId;
};

#endif
