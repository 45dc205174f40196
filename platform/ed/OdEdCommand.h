#ifndef OD_ED_COMMAND_H
#define OD_ED_COMMAND_H

// A command of the command stack. Commands are usually static objects of
// their module (OdStaticRxObject<MyCommand>), added in initApp and removed in
// uninitApp by group and global name.
#include "OdRxObject.h"
#include "OdString.h"

class OdEdCommandContext;
class OdRxModule;

class OdEdCommand : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdEdCommand);

  enum Flags
  {
    kModal = 0,
    kTransparent = 0x1,    // may run while another command waits for input
    kUsePickset = 0x2,     // takes the selection made before it started
    kRedraw = 0x4,
    kNoHistory = 0x8,      // not repeated by an empty command line
    kNoMultiple = 0x10,
    kInterruptible = 0x20,
    kSession = 0x40,       // runs outside any drawing
    kUndefined = 0x100,    // hidden from look-up unless the name has the "." prefix
    kNoUndoMarker = 0x1000000  // the command sets no undo mark
  };

  // Virtual slots in the platform's order.
  virtual OdString groupName() const = 0;
  virtual OdString globalName() const = 0;
  // The name in the user's language; the global name unless a command has one.
  virtual OdString localName() const;
  virtual void execute(OdEdCommandContext* pCmdCtx) = 0;
  // The module that owns the command; null unless a command says.
  virtual OdRxModule* module() const;
  // Hides the command from plain look-up (or shows it again).
  virtual void undefine(bool undefIt);
  virtual OdInt32 flags() const;

  // undefine(true) was called, or the flags say kUndefined.
  bool isUndefined() const;

protected:
  OdEdCommand() = default;

private:
  bool m_undefined = false;
};
typedef OdSmartPtr<OdEdCommand> OdEdCommandPtr;

#endif
