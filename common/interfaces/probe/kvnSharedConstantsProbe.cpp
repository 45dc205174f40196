// Gives out this library's own copies of the shared constants.
#include "kvnSharedConstants.h"

extern "C" __attribute__((visibility("default"))) const OdString* kvnProbeNotAvailableText()
{
  return &notAvailableText;
}

extern "C" __attribute__((visibility("default"))) const QString* kvnProbeUnitTypeLabel(int row)
{
  return row >= 0 && row < int(ifcUnitTypeLabels.size()) ? &ifcUnitTypeLabels[size_t(row)] : nullptr;
}
