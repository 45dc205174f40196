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
class Input
{
public:
  Input(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
  bool done() const { return m_pos >= m_n; }
  uint8_t byte() { return done() ? 0 : m_p[m_pos++]; }
  double number()
  {
    double v = 0.0;
    const size_t take = m_n - m_pos < 8 ? m_n - m_pos : 8;
    std::memcpy(&v, m_p + m_pos, take);
    m_pos += take;
    return v;
  }
  // A name of the list, or text from the input.
  OdString name(const OdStringArray& list)
  {
    const uint8_t b = byte();
    if (!list.isEmpty() && b < 200)
      return list[b % list.size()];
    std::string s;
    for (int len = byte() % 24; len > 0 && !done(); --len)
      s += static_cast<char>(byte());
    return OdString(s.c_str(), static_cast<int>(s.size()), CP_UTF_8);
  }

private:
  const uint8_t* m_p;
  size_t m_n;
  size_t m_pos = 0;
};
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
  Input in(data, size);
  while (!in.done())
  {
    switch (in.byte() % 16)
    {
    case 0:
      pValidator->setPlotCfgName(pSettings, in.name(devices), in.name(media));
      media.clear();
      pValidator->canonicalMediaNameList(pSettings, media);
      break;
    case 1:
      pValidator->setCanonicalMediaName(pSettings, in.name(media));
      break;
    case 2:
      pValidator->setPlotOrigin(pSettings, in.number(), in.number());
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
      pValidator->setPlotWindowArea(pSettings, in.number(), in.number(), in.number(), in.number());
      break;
    case 8:
      pValidator->setPlotViewName(pSettings, in.name(OdStringArray()));
      break;
    case 9:
      pValidator->setUseStandardScale(pSettings, in.byte() & 1);
      break;
    case 10:
      pValidator->setCustomPrintScale(pSettings, in.number(), in.number());
      break;
    case 11:
      pValidator->setStdScaleType(pSettings, OdDbPlotSettings::StdScaleType(int(in.byte()) - 64));
      break;
    case 12:
      pValidator->setStdScale(pSettings, in.number());
      break;
    case 13:
      pValidator->setCurrentStyleSheet(pSettings, in.name(sheets));
      break;
    case 14:
      pValidator->getLocaleMediaName(pSettings, int(in.byte()) - 16);
      pValidator->getLocaleMediaName(pSettings, in.name(media));
      break;
    default:
      pValidator->setDefaultPlotConfig(pSettings);
      break;
    }
  }
  return 0;
}
