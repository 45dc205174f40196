#ifndef KVN_SITE_COMMAND_SET_H
#define KVN_SITE_COMMAND_SET_H

// The command objects of the module, each made by the folder that registers
// it (its kvnAdd<Folder>Commands, beside its commands) into the set the module
// makes in its initApp and destroys in its uninitApp, after taking them off
// the command stack. The set destroys them in the reverse of the order they
// were made.
#include "kvnOdEdCommand.h"

#include "OdStaticRxObject.h"
#include "OdString.h"

#include <memory>
#include <string>
#include <vector>

class kvnSiteCommandSet
{
public:
  // Whether the module puts the command on the command stack; a command built
  // only is made and destroyed with the others, and the console cannot run it.
  enum Stack
  {
    kStacked,
    kBuiltOnly
  };

  kvnSiteCommandSet() = default;
  kvnSiteCommandSet(const kvnSiteCommandSet&) = delete;
  kvnSiteCommandSet& operator=(const kvnSiteCommandSet&) = delete;
  ~kvnSiteCommandSet();

  template <class T>
  T& add(Stack stack = kStacked)
  {
    auto command = std::make_unique<OdStaticRxObject<T>>();
    T& made = *command;
    m_entries.push_back({std::move(command), stack});
    return made;
  }

  // Every command, in the order they were made.
  std::vector<kvnOdEdCommand*> all() const;
  // The commands that go on the stack: those of the names in their order,
  // then those the names leave out in the order they were made.
  std::vector<kvnOdEdCommand*> stacked(const std::vector<std::string>& names) const;

  // The command of the global name; null when none has it.
  kvnOdEdCommand* find(const OdString& globalName) const;
  // The first command of the class; null when none is.
  template <class T>
  T* find() const
  {
    for (const Entry& entry : m_entries)
      if (T* command = dynamic_cast<T*>(entry.command.get()))
        return command;
    return nullptr;
  }

private:
  struct Entry
  {
    std::unique_ptr<kvnOdEdCommand> command;
    Stack stack;
  };
  std::vector<Entry> m_entries;
};

#endif
