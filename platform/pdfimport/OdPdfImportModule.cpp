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
  void initApp() override { odedRegCmds()->addCommand(&g_pdfin); }
  void uninitApp() override { odedRegCmds()->removeCmd(g_pdfin.groupName(), g_pdfin.globalName()); }
};
} // namespace

ODRX_DEFINE_DYNAMIC_MODULE(OdPdfImportModule);
