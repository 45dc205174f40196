// The module object of kvnPointCloud ("kvnPointCloud.tx"): the main program loads it by
// name at start-up. It keeps the platform's point-cloud modules loaded while it is, and
// adds "pointcloud".
#include "kvnPointCloudCommand.h"

#include "OdDbEntity.h"
#include "OdDbPointCloud.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

#include <vector>

namespace {

const OdChar* const kPlatformModules[] = {OD_T("TD_Db.dll"), OD_T("AcDbPointCloudObj"), OD_T("PointCloudHost"),
                                          OD_T("RcsFileServices.tx")};

class kvnPointCloudModule : public OdRxModule
{
public:
  ~kvnPointCloudModule() override { releaseModules(); }

  void initApp() override
  {
    if (!OdDbEntity::desc())
      throw OdError(OdResult(255));
    for (const OdChar* name : kPlatformModules)
      m_pinned.push_back(odrxDynamicLinker()->loadModule(name, false));
    if (!OdDbPointCloudDef::desc())
      throw OdError(OdResult(255));
    OdEdCommandStackPtr stack = odedRegCmds();
    stack->addCommand(&m_command);
    m_stack = stack;
  }
  // Undoes initApp in reverse order. The command goes from the stack it went
  // on: at the end of a run the registry may no longer answer.
  void uninitApp() override
  {
    OdEdCommandStackPtr stack = m_stack;
    m_stack.release();
    if (!stack.isNull())
      stack->removeCmd(m_command.groupName(), m_command.globalName());
    releaseModules();
  }

private:
  void releaseModules()
  {
    while (!m_pinned.empty())
      m_pinned.pop_back();
  }

  OdStaticRxObject<kvnPointCloudCommand> m_command;
  OdEdCommandStackPtr m_stack;
  std::vector<OdRxModulePtr> m_pinned;
};

} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(kvnPointCloudModule);
