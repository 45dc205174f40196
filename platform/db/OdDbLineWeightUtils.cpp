#include "OdDbLineWeightUtils.h"

#include "OdError.h"

#include <cmath>
#include <cstdlib>

namespace
{
const OdDb::LineWeight kLineWeights[] = {
  OdDb::kLnWt000, OdDb::kLnWt005, OdDb::kLnWt009, OdDb::kLnWt013, OdDb::kLnWt015, OdDb::kLnWt018,
  OdDb::kLnWt020, OdDb::kLnWt025, OdDb::kLnWt030, OdDb::kLnWt035, OdDb::kLnWt040, OdDb::kLnWt050,
  OdDb::kLnWt053, OdDb::kLnWt060, OdDb::kLnWt070, OdDb::kLnWt080, OdDb::kLnWt090, OdDb::kLnWt100,
  OdDb::kLnWt106, OdDb::kLnWt120, OdDb::kLnWt140, OdDb::kLnWt158, OdDb::kLnWt200, OdDb::kLnWt211};
const int kCount = sizeof(kLineWeights) / sizeof(kLineWeights[0]);
} // namespace

int oddbNumLineWeights() { return kCount; }

OdDb::LineWeight oddbLineWeightAt(int index)
{
  if (index < 0 || index >= kCount)
    throw OdError_InvalidIndex();
  return kLineWeights[index];
}

bool oddbIsValidLineWeight(int value)
{
  if (value == OdDb::kLnWtByLayer || value == OdDb::kLnWtByBlock || value == OdDb::kLnWtByLwDefault)
    return true;
  for (OdDb::LineWeight lw : kLineWeights)
    if (lw == value)
      return true;
  return false;
}

OdDb::LineWeight oddbNearestLineWeight(int value)
{
  if (value == OdDb::kLnWtByLayer || value == OdDb::kLnWtByBlock || value == OdDb::kLnWtByLwDefault)
    return static_cast<OdDb::LineWeight>(value);
  if (value < 0)
    return OdDb::kLnWtByLwDefault;
  OdDb::LineWeight best = kLineWeights[0];
  for (OdDb::LineWeight lw : kLineWeights)
    if (std::abs(lw - value) < std::abs(best - value))
      best = lw;
  return best;
}

OdString oddbLineWeightText(OdDb::LineWeight lineWeight)
{
  switch (lineWeight)
  {
  case OdDb::kLnWtByLayer: return OD_T("ByLayer");
  case OdDb::kLnWtByBlock: return OD_T("ByBlock");
  case OdDb::kLnWtByLwDefault: return OD_T("Default");
  default: break;
  }
  OdString s;
  s.format(OD_T("%d.%02d mm"), int(lineWeight) / 100, int(lineWeight) % 100);
  return s;
}

bool oddbLineWeightFromText(const OdString& text, OdDb::LineWeight& lineWeight)
{
  OdString t = text;
  t.trim();
  if (t.iCompare(OD_T("ByLayer")) == 0)
  {
    lineWeight = OdDb::kLnWtByLayer;
    return true;
  }
  if (t.iCompare(OD_T("ByBlock")) == 0)
  {
    lineWeight = OdDb::kLnWtByBlock;
    return true;
  }
  if (t.iCompare(OD_T("Default")) == 0)
  {
    lineWeight = OdDb::kLnWtByLwDefault;
    return true;
  }
  OdString lower = t;
  lower.makeLower();
  if (lower.getLength() > 2 && lower.right(2) == OD_T("mm"))
    t = t.left(t.getLength() - 2).trimRight();
  if (t.isEmpty())
    return false;
  OdChar* end = nullptr;
  const double mm = odStrToD(t.c_str(), &end);
  if (!end || *end != 0 || !std::isfinite(mm) || mm < 0.0)
    return false;
  const long hundredths = std::lround(mm * 100.0);
  if (std::fabs(mm * 100.0 - hundredths) > 1e-6 || hundredths > 211 || !oddbIsValidLineWeight(int(hundredths)))
    return false;
  lineWeight = static_cast<OdDb::LineWeight>(hundredths);
  return true;
}

double oddbLineWeightToMillimeters(OdDb::LineWeight lineWeight)
{
  return lineWeight < 0 ? 0.0 : lineWeight / 100.0;
}
