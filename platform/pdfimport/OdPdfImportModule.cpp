// The PDF import module ("TD_PdfImport"): registers "pdfin".
#include "OdPdfImportCommand.h"

#include "OdEdCommandStack.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

namespace
{
OdStaticRxObject<OdPdfImportCommand> g_pdfin;

class OdPdfImportModule : public OdRxModule
{
public:
  void initApp() override
  {
    OdEdCommandStackPtr stack = odedRegCmds();
    stack->addCommand(&g_pdfin);
    m_stack = stack;
  }
  // The stack the command went on: at the end of a run the registry may no
  // longer answer when the module goes down.
  void uninitApp() override
  {
    OdEdCommandStackPtr stack = m_stack;
    m_stack.release();
    if (!stack.isNull())
      stack->removeCmd(g_pdfin.groupName(), g_pdfin.globalName());
  }

private:
  OdEdCommandStackPtr m_stack;
};
} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(OdPdfImportModule);
