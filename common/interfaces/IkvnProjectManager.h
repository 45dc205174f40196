#ifndef IKVN_PROJECT_MANAGER_H
#define IKVN_PROJECT_MANAGER_H

// The project manager service ("kvn.IProjMan"), offered by the kvnProjects
// module. It is absent when that module is not loaded: every caller tests
// for it (getProjectManager() answers null then).
#include "IkvnApplication.h"

#include "OdString.h"

#include <QtPlugin>

#define KVN_IPROJECTMANAGER_IID "kvn.IProjMan"

class IkvnProjectManager
{
public:
  virtual ~IkvnProjectManager() = default;

  static constexpr const char* serviceId() { return KVN_IPROJECTMANAGER_IID; }

  // Opens a project file. relaunch false: in the running program; a non-empty
  // name and description are stored in the project information ("Name",
  // "Description"), the drawing template is reset when asked, and the file is
  // removed after opening when deleteAfterOpen is set and it exists.
  // relaunch true: starts a new main program with the project switches and
  // ends this one (the state is saved first). The start-up passes false.
  virtual void openProject(const OdString& projectFile, const OdString& name,
                           const OdString& description, bool resetTemplate, bool deleteAfterOpen,
                           bool relaunch) = 0;
};

Q_DECLARE_INTERFACE(IkvnProjectManager, KVN_IPROJECTMANAGER_IID)

// The project manager of the running application, or null.
inline IkvnProjectManager* getProjectManager() { return kvnFindService<IkvnProjectManager>(); }

#endif
