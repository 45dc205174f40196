#ifndef KVN_I_BIM_MODULE_H
#define KVN_I_BIM_MODULE_H

// The BIM module service ("kvn.IBimModule"), offered by kvnBimKit: the BIM
// structure of a drawing (the dictionary and its project), the project's name
// and description as the project manager reports them, and the refresh of the
// BIM property pages. Absent when kvnBimKit is not loaded.
#include "IkvnApplication.h"

#include "OdDbObjectId.h"
#include "OdString.h"

#include <QObject>
#include <QtPlugin>

class OdDbDatabase;
class OdPropBase;
class kvnADbBimProduct;

#define KVN_IBIMMODULE_IID "kvn.IBimModule"

class kvnIBimModule
{
public:
  virtual ~kvnIBimModule() = default;

  static constexpr const char* serviceId() { return KVN_IBIMMODULE_IID; }

  // The drawing's BIM dictionary ("KVN_BIM_DICT" in its named objects), made
  // when create is set and it is missing; null otherwise.
  virtual OdDbObjectId getBimDictId(OdDbDatabase* pDb, bool create) = 0;
  // The key of the drawing's project in the BIM dictionary.
  virtual OdString getBimProjectKey() const = 0;
  // The drawing's project (the console's current drawing when null), or null.
  virtual OdDbObjectId getBimProjectId(OdDbDatabase* pDb) = 0;
  // The current drawing's project takes the long name (description); nothing
  // while the project itself is reporting to the project manager. The project
  // manager passes notify false, so nothing goes back to it.
  virtual void updateProjectLongName(const OdString& name, bool notify = false) = 0;
  virtual void updateProjectDescription(const OdString& description, bool notify = false) = 0;
  // Refreshes the project's property dialog for the source; false without one.
  virtual bool refreshPropSources(OdPropBase* source, bool flag) = 0;
  // The project tree model, when one is set (the model set before is kept by its owner).
  virtual void setProjectTreeModel(QObject* model) = 0;
  virtual QObject* getProjectTreeModel() const = 0;
  // Nothing without a project tree model.
  virtual void appendProductToTreeModel(kvnADbBimProduct* product, const OdString& text) = 0;
  // The drawing's current default IFC project, as the module last recorded
  // it; null when there is none (no module keeps one yet).
  virtual OdDbObjectId getCurrentDefaultIfcProjectId() const { return OdDbObjectId(); }
};

Q_DECLARE_INTERFACE(kvnIBimModule, KVN_IBIMMODULE_IID)

// The running BIM module, or null.
inline kvnIBimModule* getBimModule() { return kvnFindService<kvnIBimModule>(); }

#endif
