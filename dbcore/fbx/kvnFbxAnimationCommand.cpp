// "setfbxanimation": the time, pose or animation of each selected FBX scene,
// asked on the command line, with the views updated after each change.
#include "kvnFbxCommandSet.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnKeywordPrompt.h"

#include "IkvnViewSystem.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

namespace
{
OdString tr(const char* text)
{
  return OdString::fromQString(QObject::tr(text));
}

void updateViews(OdDbDatabase* pDb)
{
  if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(pDb);
}

// Opens for write, applies, and goes back to read.
template <class Change>
void change(const kvnDbFbxSceneWrapperPtr& wrapper, Change apply)
{
  // The command holds the wrapper open for read, while the setters need it open for write. The
  // views are updated last, once the change is made and the object is back to read.
  wrapper->upgradeOpen();
  apply(*wrapper);
  wrapper->downgradeOpen();
  updateViews(wrapper->database());
}

// Lists the names under the heading and asks for an index: -1 for one outside the list.
int askIndex(OdDbUserIO* io, const char* heading, const OdArray<OdString>& names, const char* prompt, int current)
{
  io->putString(tr(heading));
  for (const OdString& name : names)
    io->putString(name);
  const int i = io->getInt(tr(prompt), 0, current);
  // With two names the answer 5 gives -1, and with an empty list whatever is typed gives -1, so
  // the caller leaves the wrapper as it is.
  return i >= 0 && i < int(names.size()) ? i : -1;
}

void runFor(OdDbUserIO* io, const kvnDbFbxSceneWrapperPtr& wrapper)
{
  io->putString(tr("Mesh Name ") + OdString::fromQString(kvnFbx::sceneNameOf(wrapper->getSourceFile().toQString())));
  // Both lists are read once for the whole dialogue, since the choices below select by index and
  // leave the names alone.
  const OdArray<OdString> animations = wrapper->getAnimationNames();
  const OdArray<OdString> poses = wrapper->getPoses();
  const KeywordPrompt keywords(tr("SetTime SetPose SetAnimation Exit"));
  for (;;)
  {
    // The last argument is the default, so an empty answer means SetTime. The result is the
    // keyword's position in the list, and 3, Exit, reaches the return at the end.
    const int choice = io->getKeyword(keywords.promptText(), keywords.keywordList(), 0, 0);
    if (choice == 0)
    {
      const OdInt32 now = wrapper->getCurrentAnimationTime();
      const OdInt32 total = wrapper->getCurrentAnimationTotalTime();
      io->putString(tr("Current Ms:") + OdString::fromQString(QString::number(now)) + tr(" - Total Ms:") +
                    OdString::fromQString(QString::number(total)));
      const int t = io->getInt(tr("Animation Time (Milliseconds):"), 0, now);
      // Both ends count: with a total of 1000 the answer 1000 is taken, while 1001 and -1 change
      // nothing and the keywords are asked again.
      if (t >= 0 && t <= total)
        change(wrapper, [t](kvnDbFbxSceneWrapper& w) { w.setCurrentTime(t); });
    }
    else if (choice == 1)
    {
      const int i = askIndex(io, "Poses: ", poses, "Pose Index:", wrapper->getCurrentPoseIndex());
      if (i >= 0)
        change(wrapper, [i](kvnDbFbxSceneWrapper& w) { w.setCurrentPoseIndex(i); });
    }
    else if (choice == 2)
    {
      const int i = askIndex(io, "Animations: ", animations, "Animation Index:", wrapper->getCurrentAnimationStack());
      if (i >= 0)
        change(wrapper, [i](kvnDbFbxSceneWrapper& w) { w.setCurrentAnimStack(i); });
    }
    else
      return;
  }
}
}

void _setfbxanimation_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!context || !context->database())
    throw OdError(eNotThatKindOfClass);
  OdDbUserIO* io = context->dbUserIO();
  OdDbSelectionSetPtr selection = io->select(tr("Select a Skeletal Mesh:"), 0, nullptr, OdString(), nullptr, nullptr);
  if (selection.isNull() || selection->numEntities() == 0)
    return;
  for (OdDbSelectionSetIteratorPtr it = selection->newIterator(); !it->done(); it->next())
  {
    // The cast gives null for a selected entity of another class, which is passed over without a
    // message. The wrappers are handled one after another, each with its own dialogue up to its
    // Exit.
    kvnDbFbxSceneWrapperPtr wrapper = kvnDbFbxSceneWrapper::cast(it->objectId().openObject(OdDb::kForRead));
    if (!wrapper.isNull())
      runFor(io, wrapper);
  }
}
