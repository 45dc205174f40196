#include "OdEdCommandStack.h"

#include "OdEdCommandContext.h"
#include "OdDbEditScopes.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdRxInitAppUndo.h"
#include "OdRxObjectImpl.h"

#include <memory>
#include <vector>

namespace
{
const OdChar* const kStackKey = OD_T("OdEdCommandStack");

struct CommandGroup
{
  OdString name;
  std::vector<OdEdCommandPtr> commands;  // in the order they were added
};

class CommandIterator : public OdEdCommandIterator
{
public:
  std::vector<OdEdCommandPtr> commands;
  size_t pos = 0;

  bool done() const override { return pos >= commands.size(); }
  bool next() override
  {
    if (!done())
      ++pos;
    return !done();
  }
  OdEdCommandPtr command() const override { return done() ? OdEdCommandPtr() : commands[pos]; }
};

class CommandStack : public OdEdCommandStack
{
public:
  void addCommand(OdEdCommand* pCmd) override
  {
    if (!pCmd)
      throw OdError(eNullPtr);
    const OdString global = pCmd->globalName();
    if (global.isEmpty())
      throw OdError(eInvalidName, OD_T("A command needs a global name"));
    const OdString groupName = pCmd->groupName();
    CommandGroup* pGroup = findGroup(groupName);
    if (pGroup)
      for (const OdEdCommandPtr& c : pGroup->commands)
        if (c->globalName().iCompare(global) == 0)
          throw OdError(eDuplicateKey, OdString(OD_T("Duplicate command name: ")) + groupName + OD_T(".") + global);
    if (!pGroup)
    {
      m_groups.push_back(std::make_unique<CommandGroup>());
      pGroup = m_groups.back().get();
      pGroup->name = groupName;
    }
    pGroup->commands.push_back(pCmd);
    for (const OdEdCommandStackReactorPtr& r : reactors())
      r->commandAdded(pCmd);
    // A module whose initApp fails takes the command back with it.
    odrxOnInitAppFailure([this, groupName, global, pCmd]() {
      CommandGroup* pHolder = findGroup(groupName);
      if (!pHolder)
        return;
      for (const OdEdCommandPtr& c : pHolder->commands)
        if (c.get() == pCmd)
        {
          removeCmd(groupName, global);
          return;
        }
    });
  }

  OdEdCommandPtr lookupCmd(const OdString& cmdName, int lookupFlags, const OdString& groupName) override
  {
    OdString name = cmdName;
    name.trim();
    int flags = lookupFlags;
    while (!name.isEmpty() && (name[0] == L'_' || name[0] == L'.'))
    {
      if (name[0] == L'_')
        flags &= ~kLocalNames;
      else
        flags |= kUndefinedToo;
      name = name.mid(1);
    }
    if (name.isEmpty())
      return OdEdCommandPtr();
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
    {
      const CommandGroup& group = **it;
      if (!groupName.isEmpty() && group.name.iCompare(groupName) != 0)
        continue;
      for (int pass = 0; pass < 2; ++pass)
      {
        if (!(flags & (pass == 0 ? kGlobalNames : kLocalNames)))
          continue;
        for (const OdEdCommandPtr& c : group.commands)
        {
          const OdString candidate = pass == 0 ? c->globalName() : c->localName();
          if (candidate.iCompare(name) == 0 && ((flags & kUndefinedToo) || !c->isUndefined()))
            return c;
        }
      }
    }
    return OdEdCommandPtr();
  }

  void executeCommand(OdEdCommand* pCmd, OdEdCommandContext* pCmdCtx) override
  {
    if (!pCmd)
      throw OdError(eNullPtr);
    OdEdCommandPtr keep(pCmd);
    for (const OdEdCommandStackReactorPtr& r : reactors())
      r->commandWillStart(pCmd, pCmdCtx);
    try
    {
      // What the command changes is the user's edit: locked layers hold.
      OdDbUserEditScope userEdit(OdDbDatabase::cast(pCmdCtx ? pCmdCtx->baseDatabase() : nullptr).get());
      pCmd->execute(pCmdCtx);
    }
    catch (const OdEdCancel&)
    {
      for (const OdEdCommandStackReactorPtr& r : reactors())
        r->commandCancelled(pCmd, pCmdCtx);
      throw;
    }
    catch (...)
    {
      for (const OdEdCommandStackReactorPtr& r : reactors())
        r->commandFailed(pCmd, pCmdCtx);
      throw;
    }
    for (const OdEdCommandStackReactorPtr& r : reactors())
      r->commandEnded(pCmd, pCmdCtx);
  }

  void executeCommand(const OdString& cmdName, OdEdCommandContext* pCmdCtx) override
  {
    OdEdCommandPtr pCmd = lookupCmd(cmdName, kGlobalNames | kLocalNames, OdString::kEmpty);
    if (pCmd.isNull())
      for (const OdEdCommandStackReactorPtr& r : reactors())
      {
        pCmd = r->unknownCommand(cmdName, pCmdCtx);
        if (!pCmd.isNull())
          break;
      }
    if (pCmd.isNull())
      throw OdError(eKeyNotFound, OdString(OD_T("Unknown command: ")) + cmdName);
    executeCommand(pCmd.get(), pCmdCtx);
  }

  OdEdCommandPtr removeCmd(const OdString& groupName, const OdString& globalName) override
  {
    for (auto g = m_groups.begin(); g != m_groups.end(); ++g)
    {
      CommandGroup& group = **g;
      if (group.name.iCompare(groupName) != 0)
        continue;
      for (auto c = group.commands.begin(); c != group.commands.end(); ++c)
      {
        if ((*c)->globalName().iCompare(globalName) != 0)
          continue;
        OdEdCommandPtr pCmd = *c;
        for (const OdEdCommandStackReactorPtr& r : reactors())
          r->commandWillBeRemoved(pCmd.get());
        // A reactor may have changed the stack; erase by identity.
        eraseCommand(groupName, pCmd.get());
        return pCmd;
      }
      return OdEdCommandPtr();
    }
    return OdEdCommandPtr();
  }

  void removeGroup(const OdString& groupName) override
  {
    CommandGroup* pGroup = findGroup(groupName);
    if (!pGroup)
      return;
    const std::vector<OdEdCommandPtr> commands = pGroup->commands;
    for (const OdEdCommandPtr& pCmd : commands)
    {
      for (const OdEdCommandStackReactorPtr& r : reactors())
        r->commandWillBeRemoved(pCmd.get());
      eraseCommand(groupName, pCmd.get());
    }
  }

  OdEdCommandIteratorPtr newIterator() override
  {
    OdSmartPtr<CommandIterator> p = OdRxObjectImpl<CommandIterator>::createObject();
    for (const auto& g : m_groups)
      p->commands.insert(p->commands.end(), g->commands.begin(), g->commands.end());
    return p;
  }

  OdRxDictionaryIteratorPtr newGroupIterator() override
  {
    OdRxDictionaryPtr groups = odrxCreateRxDictionary(false);
    for (const auto& g : m_groups)
    {
      OdRxDictionaryPtr commands = odrxCreateRxDictionary(false);
      for (const OdEdCommandPtr& c : g->commands)
        commands->putAt(c->globalName(), c.get());
      groups->putAt(g->name, commands.get());
    }
    return groups->newIterator(OdRx::kDictCollated);
  }

  void addReactor(OdEdCommandStackReactor* pReactor) override
  {
    if (!pReactor)
      throw OdError(eNullPtr);
    for (const OdEdCommandStackReactorPtr& r : m_reactors)
      if (r.get() == pReactor)
        return;
    m_reactors.push_back(pReactor);
  }

  void removeReactor(OdEdCommandStackReactor* pReactor) override
  {
    for (auto it = m_reactors.begin(); it != m_reactors.end(); ++it)
      if (it->get() == pReactor)
      {
        m_reactors.erase(it);
        return;
      }
  }

private:
  CommandGroup* findGroup(const OdString& groupName)
  {
    for (const auto& g : m_groups)
      if (g->name.iCompare(groupName) == 0)
        return g.get();
    return nullptr;
  }

  void eraseCommand(const OdString& groupName, OdEdCommand* pCmd)
  {
    for (auto g = m_groups.begin(); g != m_groups.end(); ++g)
    {
      if ((*g)->name.iCompare(groupName) != 0)
        continue;
      auto& commands = (*g)->commands;
      for (auto c = commands.begin(); c != commands.end(); ++c)
        if (c->get() == pCmd)
        {
          commands.erase(c);
          break;
        }
      if (commands.empty())
        m_groups.erase(g);
      return;
    }
  }

  // A copy: reactors may add or remove reactors while they are told.
  std::vector<OdEdCommandStackReactorPtr> reactors() const { return m_reactors; }

  std::vector<std::unique_ptr<CommandGroup>> m_groups;  // oldest first
  std::vector<OdEdCommandStackReactorPtr> m_reactors;
};
} // namespace

OdString OdEdCommand::localName() const
{
  return globalName();
}

OdRxModule* OdEdCommand::module() const
{
  return nullptr;
}

void OdEdCommand::undefine(bool undefIt)
{
  m_undefined = undefIt;
}

OdInt32 OdEdCommand::flags() const
{
  return kModal;
}

bool OdEdCommand::isUndefined() const
{
  return m_undefined || (flags() & kUndefined) != 0;
}

OdEdCommandStackPtr odedRegCmds()
{
  OdRxDictionaryPtr pRegistry = odrxSysRegistry();
  if (pRegistry.isNull())
    throw OdError(eNotInitializedYet);
  odedInitialize();
  OdRxObjectPtr pStack = pRegistry->getAt(kStackKey);
  if (pStack.isNull())
  {
    pStack = OdRxObjectImpl<CommandStack, OdEdCommandStack>::createObject();
    pRegistry->putAt(kStackKey, pStack.get());
  }
  return OdEdCommandStackPtr(pStack);
}

void odedDropCommandStack()
{
  OdRxDictionaryPtr pRegistry = odrxSysRegistry();
  if (!pRegistry.isNull())
    pRegistry->remove(kStackKey);
}
