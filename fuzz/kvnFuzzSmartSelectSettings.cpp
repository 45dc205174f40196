// The settings file as the smart selection reads its saved choices: the
// ticked rows never tick more rows than the grid has, whatever count or
// entries the file holds, and the saved method, sub-method and filter texts
// either name a choice, which names itself the same again, or none.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnSelectSmartData.h"

#include <QSettings>

using namespace kvn::selection::smart;

std::vector<std::pair<QString, QByteArray>> kvnFuzzSmartSelectSettingsSeeds()
{
  return {{QStringLiteral("settings.ini"),
           QByteArray("[SelectSmartDialog]\nDataSaved=true\nDoAddToWorkingSelectionSet=true\n"
                      "SelectionMethod=Properies Only\nSelectionPropertyFilter=Layer\n"
                      "FilterGridDataSelectedCount=3\nFilterGridDataSelected_0=2\nFilterGridDataSelected_1=0\n"
                      "FilterGridDataSelected_2=7\nSubSelectionMethod=Outside\n")},
          {QStringLiteral("broken.ini"),
           QByteArray("[SelectSmartDialog]\nDataSaved=maybe\nSelectionMethod=Zeichne Polygon\n"
                      "SubSelectionMethod=\nFilterGridDataSelectedCount=4294967295\n"
                      "FilterGridDataSelected_0=-1\nFilterGridDataSelected_1=oak\n")}};
}

namespace {

template <class Parse, class Name>
void checkChoice(QSettings& settings, const char* key, Parse parse, Name name)
{
  const OdString text = OdString::fromQString(settings.value(QStringLiteral("SelectSmartDialog/") +
                                                             QLatin1String(key)).toString());
  const std::optional<OdInt32> value = parse(text);
  if (value && name(*value).iCompare(text))
    kvnFuzzFail("a saved choice was read as another one");
}

} // namespace

int kvnFuzzSmartSelectSettings(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QString path = kvnFuzzWrite(QStringLiteral("smartselect.ini"),
                                    QByteArray(reinterpret_cast<const char*>(data), int(size)));
  QSettings settings(path, QSettings::IniFormat);
  for (const OdUInt32 gridRows : {0u, 1u, 5u})
  {
    TickedRows ticked;
    loadGridTickedRows(&settings, ticked, gridRows);
    if (OdUInt32(ticked.size()) > gridRows)
      kvnFuzzFail("more rows were ticked than the grid has");
  }
  checkChoice(settings, "SelectionMethod", parseSelectionMethod, selectionMethodName);
  checkChoice(settings, "SubSelectionMethod", parseSubSelectionMethod, subSelectionMethodName);
  checkChoice(settings, "SelectionPropertyFilter", parsePropertyFilter, propertyFilterName);

  // What is saved reads back the same.
  const TickedRows saved{3, 1};
  saveGridTickedRows(&settings, saved);
  TickedRows again;
  loadGridTickedRows(&settings, again, 4);
  if (again != saved)
    kvnFuzzFail("ticked rows changed on their way through the settings");
  return 0;
}
