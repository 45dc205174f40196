// The Alembic writer stand-in: no Alembic library is available here, so it
// writes nothing and says so. A real writer replaces this library alone.
#include "IkvnAbcExport.h"

extern "C" __attribute__((visibility("default"))) bool saveSolidData2ArrayToAbc(ISolidData2* const*, unsigned,
                                                                                 const wchar_t*)
{
  return false;
}

extern "C" __attribute__((visibility("default"))) const wchar_t* abcExportFailureReason()
{
  return L"Alembic files cannot be written on this system";
}
