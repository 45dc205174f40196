#ifndef KVN_TOOL_BAR_COMMAND_MANAGER_H
#define KVN_TOOL_BAR_COMMAND_MANAGER_H
// The tool panel of an insert command: a traits toolbar for the entity being
// placed and a command toolbar (Draw, Single or Multi insert, Exit), shown by
// the console for the command's drawing while the manager lives.
// ConsoleTrackerScope shows any option source as tool panel for one scope.
#include "ConfigurablePropBase.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "kvnOdDbSplineStaticEx.h"

class IkvnCommandContext;

class kvnToolBarCommandManager
{
public:
  kvnToolBarCommandManager(OdEdCommandContext* context, OdDbEntity* entity,
                           kvnOdDbSplineStaticEx::ToolBarInsertMode& mode, bool drawButton);
  kvnToolBarCommandManager(const kvnToolBarCommandManager& other);
  kvnToolBarCommandManager& operator=(const kvnToolBarCommandManager& other);
  virtual ~kvnToolBarCommandManager();

  ConfigurablePropBase* source() const { return m_source.get(); }

  // The command toolbar alone, as the entity-finding panel writes it.
  static void writeFindEntityToolbar(OdPropContext& root, bool drawButton, int mode);

private:
  bool values(OdPropContext& root) const;
  bool setValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  void show();

  OdDbDatabasePtr m_db;
  OdSmartPtr<ConfigurablePropBase> m_source;
  OdDbCommandContextPtr m_context;
  IkvnCommandContext* m_consoleContext = nullptr;
  OdDbEntityPtr m_entity;
  kvnOdDbSplineStaticEx::ToolBarInsertMode* m_mode;
  bool m_drawButton;
};

class ConsoleTrackerScope
{
public:
  ConsoleTrackerScope(OdRxObject* source, OdDbDatabase* database);
  ~ConsoleTrackerScope();
  ConsoleTrackerScope(const ConsoleTrackerScope&) = delete;
  ConsoleTrackerScope& operator=(const ConsoleTrackerScope&) = delete;

private:
  OdRxObjectPtr m_source;
  OdDbDatabasePtr m_db;
};

#endif
