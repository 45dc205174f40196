// The plot settings validator: the input is a sequence of calls a plot
// dialog makes (device, media, origin, units, rotation, plot type, window,
// view, scales, style sheet) with names taken from the validator's own lists
// or from the input.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbPlotSettingsValidator.h"
#include "OdRxDynamicLinker.h"

#include <cstring>

namespace
{
// A name of the list, or text from the input.
OdString nameOf(kvnFuzzInput& in, const OdStringArray& list)
{
  const uint8_t b = in.byte();
  if (!list.isEmpty() && b < 200)
    return list[b % list.size()];
  return in.text(23);
}
} // namespace

int kvnFuzzPlotSettings(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  OdDbPlotSettingsValidator* pValidator = odDbLoadedPlotSettingsValidator();
  if (!pValidator)
    kvnFuzzFail("no plot settings validator");
  OdDbPlotSettingsPtr pSettings = OdDbPlotSettings::createObject();
  OdStringArray devices, media, sheets;
  pValidator->plotDeviceList(devices);
  pValidator->plotStyleSheetList(sheets);
  kvnFuzzInput in(data, size);
  while (!in.done())
  {
    switch (in.byte() % 16)
    {
    case 0:
      pValidator->setPlotCfgName(pSettings, nameOf(in, devices), nameOf(in, media));
      media.clear();
      pValidator->canonicalMediaNameList(pSettings, media);
      break;
    case 1:
      pValidator->setCanonicalMediaName(pSettings, nameOf(in, media));
      break;
    case 2:
      pValidator->setPlotOrigin(pSettings, in.get<double>(), in.get<double>());
      break;
    case 3:
      pValidator->setPlotPaperUnits(pSettings, OdDbPlotSettings::PlotPaperUnits(in.byte() % 4));
      break;
    case 4:
      pValidator->setPlotRotation(pSettings, OdDbPlotSettings::PlotRotation(in.byte() % 4));
      break;
    case 5:
      pValidator->setPlotCentered(pSettings, in.byte() & 1);
      break;
    case 6:
      pValidator->setPlotType(pSettings, OdDbPlotSettings::PlotType(in.byte() % 8));
      break;
    case 7:
      pValidator->setPlotWindowArea(pSettings, in.get<double>(), in.get<double>(), in.get<double>(), in.get<double>());
      break;
    case 8:
      pValidator->setPlotViewName(pSettings, nameOf(in, OdStringArray()));
      break;
    case 9:
      pValidator->setUseStandardScale(pSettings, in.byte() & 1);
      break;
    case 10:
      pValidator->setCustomPrintScale(pSettings, in.get<double>(), in.get<double>());
      break;
    case 11:
      pValidator->setStdScaleType(pSettings, OdDbPlotSettings::StdScaleType(int(in.byte()) - 64));
      break;
    case 12:
      pValidator->setStdScale(pSettings, in.get<double>());
      break;
    case 13:
      pValidator->setCurrentStyleSheet(pSettings, nameOf(in, sheets));
      break;
    case 14:
      pValidator->getLocaleMediaName(pSettings, int(in.byte()) - 16);
      pValidator->getLocaleMediaName(pSettings, nameOf(in, media));
      break;
    default:
      pValidator->setDefaultPlotConfig(pSettings);
      break;
    }
  }
  return 0;
}
