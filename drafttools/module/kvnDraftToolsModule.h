#ifndef KVN_DRAFT_TOOLS_MODULE_H
#define KVN_DRAFT_TOOLS_MODULE_H

// The module object of kvnDraftTools ("kvnDraftTools_24.1_16.tx"), which the
// main program loads by name at start-up, and the base CAD service
// "kvn.IBaseCadModule" in one. initApp locks its prerequisites, attaches the
// polyline grips, registers the features' classes in a fixed order, sets
// "Vars/DoGroupSelection", publishes the service and adds the commands of the
// group "vIraz"; a step that fails takes back the steps before it. The module
// follows the console's current drawing through its refresh topics.
#include "OdDbPolylineGripPointsPE.h"
#include "kvnBlankManager.h"
#include "kvnDraftToolsCommands.h"
#include "kvnIBaseCadModule.h"

#include "OdDbDatabase.h"
#include "OdEdCommandStack.h"
#include "OdRxModule.h"
#include "kvnModuleInterface.h"
#include "OdStaticRxObject.h"

#include <QObject>
#include <QtPlugin>

#include <array>
#include <functional>
#include <vector>


class kvnDraftToolsModule : public QObject, public OdRxModule, public kvnIBaseCadModule
{
  Q_OBJECT
  Q_INTERFACES(kvnIBaseCadModule OdRxModule)

public:
  kvnDraftToolsModule();
  ~kvnDraftToolsModule() override;

  // The service id with the two topics the module follows.
  static const char* registration();

  void initApp() override;
  void uninitApp() override;

  kvnBlankManager& getBlankManager() override { return m_blankManager; }
  bool didBlank(const OdDbDatabase* pDb) const override;

  // Adds a registered application of the name to the drawing's table when it
  // has none; nothing for no drawing.
  static void assureDbAppInitialized(OdDbDatabase* pDb, const OdString& appName);

  // The drawing the console last reported current.
  OdDbDatabase* currentDatabase() const { return m_currentDb.get(); }
  const kvnDraftToolsCommands& commands() const { return m_commands; }
  const OdRxObject* gripPointsExtension() const { return &m_gripPoints; }

  // The steps of initApp in order, each with what takes it back.
  struct Step
  {
    const char* name;
    std::function<void(kvnDraftToolsModule&)> init;
    std::function<void(kvnDraftToolsModule&)> uninit;
  };
  static const std::vector<Step>& steps();

public slots:
  // "<event-refresh:database_changed>" follows the console's current drawing;
  // "<event-refresh:database_closed>" forgets the hidden entities of drawings
  // that are no longer open, without touching them.
  void refresh(const QString& key, const QString& arg);

private:
  void lockPrerequisite(std::size_t index);
  void releasePrerequisite(std::size_t index);
  void attachGripPoints();
  void detachGripPoints();
  void setGroupSelection();
  void publishService();
  void withdrawService();
  void addCommands();
  void removeCommands();

  kvnDraftToolsCommands m_commands;
  mutable kvnBlankManager m_blankManager;
  OdDbDatabasePtr m_currentDb;
  OdStaticRxObject<OdDbPolylineGripPointsPE> m_gripPoints;
  std::array<OdRxModule*, 4> m_prerequisites{};
  OdEdCommandStackPtr m_commandStack;
  std::size_t m_stepsDone = 0;
};

#endif
