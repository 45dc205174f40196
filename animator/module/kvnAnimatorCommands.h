/*
 * Generates one small command class per name, each of which forwards its context to a free
 * function and holds no state. The module object owns an instance of each and adds them to the
 * command stack.
 */
#ifndef KVN_ANIMATOR_COMMANDS_H
#define KVN_ANIMATOR_COMMANDS_H

// The commands of the group "kvnAnimation"; each passes its context to its
// body (kvnAnimationCommands.h). Two pairs of names share a body.
#include "kvnAnimationCommands.h"

#include "OdEdCommand.h"

// The name given here must match the entry in kvnAnimator::kCommandNames, by which the command is
// removed again.
#define KVN_ANIMATION_COMMAND(cls, name, body)                           \
  class cls : public OdEdCommand                                         \
  {                                                                      \
  public:                                                                \
    OdString groupName() const override { return OD_T("kvnAnimation"); } \
    OdString globalName() const override { return OD_T(name); }          \
    void execute(OdEdCommandContext* pCmdCtx) override { body(pCmdCtx); } \
  };

// "createanimation" and "animationcreate" run the same function, as do "createcameraanimation" and
// "animationcameracreate", so a change to either body affects both names.
KVN_ANIMATION_COMMAND(_animationeditor_cmd, "animationeditor", showAnimationEditor)
KVN_ANIMATION_COMMAND(_createanimation_cmd, "createanimation", createDefaultPathAnimation)
KVN_ANIMATION_COMMAND(_createcameraanimation_cmd, "createcameraanimation", createDrawnPathAnimation)
KVN_ANIMATION_COMMAND(_dumpblockcontent_cmd, "dumpblockcontent", dumpBlockContent)
KVN_ANIMATION_COMMAND(_animationcreate_cmd, "animationcreate", createDefaultPathAnimation)
KVN_ANIMATION_COMMAND(_animationcameracreate_cmd, "animationcameracreate", createDrawnPathAnimation)
KVN_ANIMATION_COMMAND(_produceanimation_cmd, "produceanimation", produceAnimation)

#undef KVN_ANIMATION_COMMAND

#endif
