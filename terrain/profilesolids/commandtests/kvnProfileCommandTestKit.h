#ifndef KVN_PROFILE_COMMAND_TEST_KIT_H
#define KVN_PROFILE_COMMAND_TEST_KIT_H

// What the command tests of the profile solids and the cutting shape share:
// a command with a step run after its own, and the scripted fixture of a site
// entity (the mesh class and Entity registered, the drawing in metres) with
// the entities the runs made and a run that a cancel ends.
#include "kvnScriptedCommandFixture.h"
#include "../../builders/tests/kvnSiteEntityTestFixture.h"

#include "OdDbBlockTableRecord.h"
#include "OdEdException.h"

#include <functional>
#include <initializer_list>
#include <vector>

// The command C with a step run after its own, while it still holds the
// drawing (the panel answers only then).
template <class C>
class Running : public C
{
public:
  std::function<void(Running&)> after;
  void executeCommand(OdEdCommandContext* pCmdCtx) override
  {
    C::executeCommand(pCmdCtx);
    if (after)
      after(*this);
  }
};

template <class Entity>
class ProfileCommandTest : public kvnSiteEntityTest<ScriptedCurvesTest, Entity>
{
protected:
  // The live entities of model space of the class T.
  template <class T>
  std::vector<OdSmartPtr<T>> made()
  {
    std::vector<OdSmartPtr<T>> out;
    OdDbBlockTableRecordPtr ms = this->m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    {
      OdSmartPtr<T> s = T::cast(it->objectId().safeOpenObject());
      if (!s.isNull() && !it->objectId().isErased())
        out.push_back(s);
    }
    return out;
  }

  // The command on the script; a cancel ends the run.
  template <class C>
  void run(C& command, std::initializer_list<const OdChar*> script)
  {
    try
    {
      command.execute(this->context(script));
    }
    catch (const OdEdCancel&)
    {
    }
  }
};

#endif
