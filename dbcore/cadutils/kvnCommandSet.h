#ifndef KVN_COMMAND_SET_H
#define KVN_COMMAND_SET_H

// The two shapes of the core's command classes and the set that holds one
// object of each. A folder declares the commands it defines and names its set
// in a header of its own; the module holds the sets and adds their commands.
#include "kvnOdEdCommand.h"

#include "OdEdCommand.h"
#include "OdStaticRxObject.h"

#include <tuple>
#include <vector>

class OdEdCommandContext;

// The flags of a command that keeps the platform's.
constexpr OdInt32 kvnPlatformDefaultFlags = -1;

// A command on kvnOdEdCommand; its feature defines Class::executeCommand.
#define KVN_SOURCE_COMMAND(Class, Name, Group, Flags)                                                \
  class Class : public kvnOdEdCommand                                                              \
  {                                                                                                \
  public:                                                                                          \
    OdString groupName() const override { return OdString(OD_T(Group)); }                          \
    OdString globalName() const override { return OdString(OD_T(Name)); }                          \
    OdInt32 flags() const override                                                                 \
    {                                                                                              \
      return (Flags) == kvnPlatformDefaultFlags ? OdEdCommand::flags() : OdInt32(Flags);           \
    }                                                                                              \
    void executeCommand(OdEdCommandContext* pCmdCtx) override;                                     \
    bool implementPropertiesSource() override { return false; }                                   \
  };

// The command "_<name>_cmd", named as it is typed; its feature defines the
// body "_<name>_func".
#define KVN_GENERATED_COMMAND(Name, Group) KVN_GENERATED_COMMAND_FLAGGED(Name, Group, kvnPlatformDefaultFlags)
#define KVN_GENERATED_COMMAND_FLAGGED(Name, Group, Flags)                                           \
  void _##Name##_func(OdEdCommandContext* pCmdCtx);                                                \
  class _##Name##_cmd : public OdEdCommand                                                         \
  {                                                                                                \
  public:                                                                                          \
    OdString groupName() const override { return OdString(OD_T(Group)); }                          \
    OdString globalName() const override { return OdString(OD_T(#Name)); }                         \
    OdInt32 flags() const override                                                                 \
    {                                                                                              \
      return (Flags) == kvnPlatformDefaultFlags ? OdEdCommand::flags() : OdInt32(Flags);           \
    }                                                                                              \
    void execute(OdEdCommandContext* pCmdCtx) override { _##Name##_func(pCmdCtx); }                \
  };

// One object of each command class, listed in the order given; the command
// stack never deletes them.
template <class... Commands>
class kvnCommandSet
{
public:
  kvnCommandSet()
  {
    std::apply([this](auto&... command) { (m_all.push_back(&command), ...); }, m_commands);
  }
  kvnCommandSet(const kvnCommandSet&) = delete;
  kvnCommandSet& operator=(const kvnCommandSet&) = delete;

  const std::vector<OdEdCommand*>& all() const { return m_all; }

private:
  std::tuple<OdStaticRxObject<Commands>...> m_commands;
  std::vector<OdEdCommand*> m_all;
};

#endif
