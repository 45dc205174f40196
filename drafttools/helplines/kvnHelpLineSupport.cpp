#include "kvnHelpLineSupport.h"

#include "IkvnConsole.h"

#include <QString>

namespace kvn {
namespace helplines {

OdString lineweightText(int weight)
{
  IkvnConsole* console = getConsole();
  if (!console || !console->currentDatabase())
    return OdString();
  switch (weight)
  {
  case OdDb::kLnWtByLayer:
    return OD_T("ByLayer");
  case OdDb::kLnWtByBlock:
    return OD_T("ByBlock");
  case OdDb::kLnWtByLwDefault:
    return OD_T("Default");
  default:
    break;
  }
  // QString::number writes "." whatever the locale.
  return OdString::fromQString(QString::number(weight / 100.0, 'f', 2) + QStringLiteral(" mm"));
}

OdString lineweightText(OdDb::LineWeight weight) { return lineweightText(int(weight)); }

} // namespace helplines
} // namespace kvn
