#ifndef KVN_OD_ED_COMMAND_H
#define KVN_OD_ED_COMMAND_H

// The base of the system's command classes: a command of the command stack
// that is also a property source, so the console can show it as the
// command's tool panel while it runs.
#include "OdPropBase.h"

#include "OdDbDatabase.h"
#include "OdEdCommand.h"

class OdEdCommandContext;

class kvnOdEdCommand : public OdEdCommand, public OdPropBase
{
public:
  // Keeps the running drawing, shows the tool panel when the command has one,
  // then runs executeCommand. Nothing is caught: a cancel goes to the stack,
  // and the drawing is let go on every way out.
  void execute(OdEdCommandContext* pCmdCtx) override;

  // The command's own run.
  virtual void executeCommand(OdEdCommandContext* pCmdCtx) = 0;
  virtual OdInt32 executionFlags() const { return flags(); }
  // True when the command shows itself as its tool panel.
  virtual bool implementPropertiesSource() { return false; }

  // The property-source part answers nothing unless a command says.
  ODPROP_SOURCE_CHOICE_OVERRIDES;

  // The drawing of the running command; null while none runs.
  OdDbDatabasePtr getDatabase() const { return m_pDb; }

  // One object, two run-time bases: the command's answers serve both.
  OdRxClass* isA() const override { return OdEdCommand::isA(); }
  OdRxObject* queryX(const OdRxClass* pProtocolClass) const override { return OdEdCommand::queryX(pProtocolClass); }

protected:
  kvnOdEdCommand() = default;

private:
  OdDbDatabasePtr m_pDb;
};

#endif
