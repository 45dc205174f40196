/*
 * Checks plot settings values against the available devices, media and style sheets, and writes
 * them to the settings object only when they fit. Setters run their checks and writes inside
 * guarded(), which turns a null object or a thrown OdError into a result code, and then journal
 * the call with that result. Devices and style sheet names are cached in members, filled on first
 * use and renewed through refreshLists(). The media setters find the device by the name stored in
 * the settings, so the device has to be chosen before its media.
 */
#include "kvnPlotSettingsValidatorImpl.h"

#include "kvnCallJournal.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace {

const char* const kModule = "kvnPlotSettingsValidator";
// Read afresh each time the folders are needed, but names already scanned stay cached until the
// next scan.
const char* const kStylePathsVariable = "DDPLOTSTYLEPATHS";

// The standard scales by type: paper units, drawing units.
struct StdScale { double paper, drawing; };
// Indexed by the numeric value of StdScaleType, so the rows must keep the order of that enum, and
// their number must match the 0 to 34 check in setStdScaleType(). The last row, 1.5 to 12, gives a
// scale of 0.125.
const StdScale kStdScales[35] = {
  {1, 1},    {1, 1536}, {1, 768}, {1, 384}, {1, 192}, {1, 128}, {1, 96}, {1, 64}, {1, 48},  {1, 32},
  {1, 24},   {1, 16},   {1, 12},  {1, 4},   {1, 2},   {1, 1},   {1, 1},  {1, 2},  {1, 4},   {1, 5},
  {1, 8},    {1, 10},   {1, 16},  {1, 20},  {1, 30},  {1, 40},  {1, 50}, {1, 100}, {2, 1},  {4, 1},
  {8, 1},    {10, 1},   {100, 1}, {1000, 1}, {1.5, 12}};

QString q(const OdString& text) { return text.toQString(); }
OdString od(const QString& text) { return OdString::fromQString(text); }

// Runs a setter body; a settings object that cannot be written answers the
// platform's error instead of throwing through the caller.
template <class F>
OdResult guarded(OdDbPlotSettings* pSettings, F body)
{
  // This check lets the bodies use pSettings without testing it themselves.
  if (!pSettings)
    return eInvalidInput;
  try
  {
    return body();
  }
  catch (const OdError& e)
  {
    // Only OdError is translated; other exceptions still reach the caller.
    return e.code();
  }
}

QJsonArray toJson(const OdStringArray& names)
{
  QJsonArray array;
  for (const OdString& name : names)
    array.append(q(name));
  return array;
}

} // namespace

// Arguments are built only when the journal is on.
#define KVN_JOURNAL(call, result, ...)                                                             \
  do                                                                                               \
  {                                                                                                \
    if (kvnCallJournal::isEnabled())                                                               \
      kvnCallJournal::record(QLatin1String(kModule), QStringLiteral(call), QJsonObject{__VA_ARGS__}, \
                             result);                                                              \
  } while (0)

// ============================================================================
// lists

const QVector<kvnPlotDevice>& kvnPlotSettingsValidatorImpl::devices()
{
  // Building asks the system for its printers, so it waits for the first use. Pointers and
  // references into m_devices, such as those findDevice() returns, are valid only until
  // refreshLists() clears the list.
  if (!m_devicesBuilt)
  {
    m_devices = kvnPlotDeviceCatalog::build();
    m_devicesBuilt = true;
  }
  return m_devices;
}

const kvnPlotDevice* kvnPlotSettingsValidatorImpl::findDevice(const QString& name)
{
  // Settings without a device name count as using "None".
  const QString wanted = name.isEmpty() ? QLatin1String(kvnPlotDeviceCatalog::kNoDevice) : name;
  // An exact match anywhere in the list wins over one that differs in case, hence two passes.
  for (const kvnPlotDevice& device : devices())
    if (device.name == wanted)
      return &device;
  for (const kvnPlotDevice& device : devices())
    if (device.name.compare(wanted, Qt::CaseInsensitive) == 0)
      return &device;
  return nullptr;
}

const kvnPlotDevice* kvnPlotSettingsValidatorImpl::deviceOf(const OdDbPlotSettings* pSettings)
{
  // Null stands both for missing settings and for a stored device the catalog doesn't have, for
  // example a printer that was removed.
  return pSettings ? findDevice(q(pSettings->getPlotCfgName())) : nullptr;
}

QStringList kvnPlotSettingsValidatorImpl::effectiveStyleFolders() const
{
  if (!m_styleFolders.isEmpty())
    return m_styleFolders;
  const QString value = qEnvironmentVariable(kStylePathsVariable);
  if (value.isEmpty())
    return QStringList();
  // Tested before splitting, so one existing folder whose name contains the list separator stays
  // whole. Otherwise, where the separator is a colon, "/a:/b" gives the two folders "/a" and "/b".
  if (QFileInfo(value).isDir())
    return QStringList{value};
  return value.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

QStringList kvnPlotSettingsValidatorImpl::scanStyleSheets() const
{
  QStringList names;
  QSet<QString> seen;
  for (const QString& folder : effectiveStyleFolders())
  {
    // These filters ignore case, so "X.CTB" is found too. A folder that doesn't exist simply adds
    // no files.
    const QFileInfoList files = QDir(folder).entryInfoList(
      {QStringLiteral("*.ctb"), QStringLiteral("*.stb")}, QDir::Files | QDir::Readable, QDir::Name);
    // Only bare file names are kept, and they are compared with case: "a.ctb" and "A.ctb" are two
    // entries, while a second "a.ctb" from a later folder is dropped.
    for (const QFileInfo& file : files)
      if (!seen.contains(file.fileName()))  // the first folder wins
      {
        seen.insert(file.fileName());
        names.append(file.fileName());
      }
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(names.begin(), names.end(), collator);
  return names;
}

OdResult kvnPlotSettingsValidatorImpl::plotDeviceList(OdStringArray& deviceNames)
{
  deviceNames.clear();
  for (const kvnPlotDevice& device : devices())
    deviceNames.push_back(od(device.name));
  // The macro places its result argument inside the isEnabled() test, so this conversion costs
  // nothing while the journal is off.
  KVN_JOURNAL("plotDeviceList", toJson(deviceNames));
  return eOk;
}

OdResult kvnPlotSettingsValidatorImpl::canonicalMediaNameList(OdDbPlotSettings* pSettings,
                                                               OdStringArray& mediaNames)
{
  mediaNames.clear();
  const kvnPlotDevice* pDevice = deviceOf(pSettings);
  if (pDevice)
    for (const kvnPlotMedia& media : pDevice->media)
      mediaNames.push_back(od(media.canonicalName));
  // An unknown device gives an empty list and an error, and the journal then holds the error code
  // in place of the names.
  const OdResult res = pDevice ? eOk : eInvalidInput;
  KVN_JOURNAL("canonicalMediaNameList", res == eOk ? QJsonValue(toJson(mediaNames)) : QJsonValue(res),
              {QStringLiteral("device"), pSettings ? q(pSettings->getPlotCfgName()) : QString()});
  return res;
}

OdString kvnPlotSettingsValidatorImpl::getLocaleMediaName(OdDbPlotSettings* pSettings, const OdString& canonicalName)
{
  // The canonical name is the fallback, so a caller has something to show even for a media the
  // device doesn't list, such as a user size.
  QString result = q(canonicalName);
  if (const kvnPlotDevice* pDevice = deviceOf(pSettings))
  {
    const int index = pDevice->findMedia(q(canonicalName));
    if (index >= 0)
      result = pDevice->media.at(index).localeName;
  }
  KVN_JOURNAL("getLocaleMediaName", result, {QStringLiteral("media"), q(canonicalName)});
  return od(result);
}

OdString kvnPlotSettingsValidatorImpl::getLocaleMediaName(OdDbPlotSettings* pSettings, int index)
{
  QString result;
  // An index outside the list, negative ones included, yields an empty string.
  if (const kvnPlotDevice* pDevice = deviceOf(pSettings))
    if (index >= 0 && index < pDevice->media.size())
      result = pDevice->media.at(index).localeName;
  KVN_JOURNAL("getLocaleMediaName", result, {QStringLiteral("index"), index});
  return od(result);
}

OdResult kvnPlotSettingsValidatorImpl::plotStyleSheetList(OdStringArray& styleSheetNames)
{
  if (!m_styleSheetsBuilt)
  {
    m_styleSheets = scanStyleSheets();
    m_styleSheetsBuilt = true;
  }
  styleSheetNames.clear();
  for (const QString& name : m_styleSheets)
    styleSheetNames.push_back(od(name));
  KVN_JOURNAL("plotStyleSheetList", toJson(styleSheetNames));
  return eOk;
}

void kvnPlotSettingsValidatorImpl::refreshLists(OdDbPlotSettings* pSettings)
{
  // Devices are only marked stale and built again at the next use, while the style sheets are
  // scanned at once. Device pointers obtained earlier must not be used after this.
  m_devicesBuilt = false;
  m_devices.clear();
  m_styleSheets = scanStyleSheets();
  m_styleSheetsBuilt = true;
  KVN_JOURNAL("refreshLists", QJsonValue(), {QStringLiteral("settings"), pSettings != nullptr});
}

void kvnPlotSettingsValidatorImpl::setPlotStyleFolders(const OdStringArray& folders)
{
  m_styleFolders.clear();
  // An empty path would make QDir look in the current directory. If nothing is left in the list,
  // effectiveStyleFolders() goes back to the environment variable.
  for (const OdString& folder : folders)
    if (!folder.isEmpty())
      m_styleFolders.append(q(folder));
  // Forces a new scan at the next plotStyleSheetList() or setCurrentStyleSheet(), so neither
  // answers from the old folders.
  m_styleSheetsBuilt = false;
  KVN_JOURNAL("setPlotStyleFolders", QJsonValue(), {QStringLiteral("folders"), QJsonArray::fromStringList(m_styleFolders)});
}

OdStringArray kvnPlotSettingsValidatorImpl::plotStyleFolders() const
{
  OdStringArray folders;
  for (const QString& folder : effectiveStyleFolders())
    folders.push_back(od(folder));
  return folders;
}

// ============================================================================
// device and media

void kvnPlotSettingsValidatorImpl::applyMedia(OdDbPlotSettings* pSettings, const kvnPlotDevice& device,
                                              int mediaIndex, bool setUnits)
{
  // The index must be valid here; callers check it beforehand. Size and margins are written
  // together with the name so that the three always describe the same sheet.
  const kvnPlotMedia& media = device.media.at(mediaIndex);
  pSettings->setCanonicalMediaName(od(media.canonicalName));
  pSettings->setPlotPaperSize(media.width, media.height);
  pSettings->setPlotPaperMargins(media.margin, media.margin, media.margin, media.margin);
  // Only a change of device sets the units. Choosing another sheet on the same device leaves the
  // user's choice of inches or millimetres alone.
  if (!setUnits)
    return;
  if (device.name == QLatin1String(kvnPlotDeviceCatalog::kNoDevice))
  {
    // No device: keep the user's paper units, but pixels need a raster device.
    if (pSettings->plotPaperUnits() == OdDbPlotSettings::kPixels)
      pSettings->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
  }
  else
    pSettings->setPlotPaperUnits(media.units);
}

OdResult kvnPlotSettingsValidatorImpl::setPlotCfgName(OdDbPlotSettings* pSettings, const OdString& deviceName,
                                                      const OdString& mediaName)
{
  const OdResult res = guarded(pSettings, [&] {
    const kvnPlotDevice* pDevice = findDevice(q(deviceName));
    if (!pDevice)
      return eInvalidInput;
    // An empty media name asks for the device's default. Both look-ups end before the first write,
    // so a refused name leaves the settings as they were.
    const int index = mediaName.isEmpty() ? pDevice->defaultMedia : pDevice->findMedia(q(mediaName));
    if (index < 0 || index >= pDevice->media.size())
      return eInvalidInput;
    // The catalog's spelling is stored, not the caller's: "pdf" is saved as "PDF".
    pSettings->setPlotCfgName(od(pDevice->name));
    applyMedia(pSettings, *pDevice, index, true);
    return eOk;
  });
  KVN_JOURNAL("setPlotCfgName", res, {QStringLiteral("device"), q(deviceName)},
              {QStringLiteral("media"), q(mediaName)});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setCanonicalMediaName(OdDbPlotSettings* pSettings, const OdString& mediaName)
{
  const OdResult res = guarded(pSettings, [&] {
    const kvnPlotDevice* pDevice = deviceOf(pSettings);
    // An unknown device and an unknown media both end as -1 and are refused alike.
    const int index = pDevice ? pDevice->findMedia(q(mediaName)) : -1;
    if (index < 0)
      return eInvalidInput;
    applyMedia(pSettings, *pDevice, index, false);
    return eOk;
  });
  KVN_JOURNAL("setCanonicalMediaName", res, {QStringLiteral("media"), q(mediaName)});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setDefaultPlotConfig(OdDbPlotSettings* pSettings)
{
  // Appears in the journal as a setPlotCfgName call, because that method does the recording.
  return setPlotCfgName(pSettings, od(QLatin1String(kvnPlotDeviceCatalog::kNoDevice)),
                        od(QLatin1String(kvnPlotDeviceCatalog::kNoMedia)));
}

OdResult kvnPlotSettingsValidatorImpl::setClosestMediaName(OdDbPlotSettings* pSettings, double width, double height,
                                                          OdDbPlotSettings::PlotPaperUnits units,
                                                          bool matchPrintableArea)
{
  const OdResult res = guarded(pSettings, [&] {
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.0 || height <= 0.0 ||
        (units != OdDbPlotSettings::kMillimeters && units != OdDbPlotSettings::kInches))
      return eInvalidInput;
    // Catalog sizes are in millimetres, so the request is converted first: 8.5 by 11 inches
    // becomes 215.9 by 279.4.
    const double mm = units == OdDbPlotSettings::kInches ? 25.4 : 1.0;
    const double w = width * mm, h = height * mm;
    const kvnPlotDevice* pDevice = deviceOf(pSettings);
    // Raster media are measured in pixels and can't be compared with a paper size.
    if (!pDevice || pDevice->raster)
      return eInvalidInput;
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < pDevice->media.size(); ++i)
    {
      const kvnPlotMedia& m = pDevice->media[i];
      // The distance is the larger error of the two sides, taken for the upright and the turned
      // sheet, whichever is smaller. A request of 297 by 210 against A4 gives 87 upright and 0
      // turned, so it matches.
      const double d = std::min(std::max(std::fabs(m.width - w), std::fabs(m.height - h)),
                                std::max(std::fabs(m.width - h), std::fabs(m.height - w)));
      // Half a millimetre is the tolerance: a side off by 0.4 still matches, one off by 1 doesn't.
      // With equal distances the earlier sheet stays.
      if (d <= 0.5 && (best < 0 || d < bestDistance))
      {
        best = i;
        bestDistance = d;
      }
    }
    if (best >= 0)
    {
      // The catalog's size is stored, not the requested one, so a 297 by 210 request that finds A4
      // is saved as 210 by 297.
      applyMedia(pSettings, *pDevice, best, false);
    }
    else
    {
      // A user media: only devices without a fixed list of sheets take one.
      const QString name = pDevice->name;
      if (name != QLatin1String(kvnPlotDeviceCatalog::kNoDevice) && name != QLatin1String("PDF"))
        return eInvalidInput;
      // The name carries millimetres whatever units were asked for: 10 by 20 inches without a
      // match becomes "User_(254.00_x_508.00_MM)" on PDF. "None" keeps its single media name and
      // takes only the new size.
      pSettings->setCanonicalMediaName(
        name == QLatin1String(kvnPlotDeviceCatalog::kNoDevice)
          ? od(QLatin1String(kvnPlotDeviceCatalog::kNoMedia))
          : od(QStringLiteral("User_(%1_x_%2_MM)").arg(w, 0, 'f', 2).arg(h, 0, 'f', 2)));
      pSettings->setPlotPaperSize(w, h);
      const double margin = pDevice->userMediaMargin;
      pSettings->setPlotPaperMargins(margin, margin, margin, margin);
    }
    // Every sheet here keeps the same border, so the printable area is the
    // sheet's less its border whether or not it is to match.
    (void)matchPrintableArea;
    // The units asked for win over those of the sheet found, which is why applyMedia() was told to
    // leave them alone.
    pSettings->setPlotPaperUnits(units);
    return eOk;
  });
  KVN_JOURNAL("setClosestMediaName", res, {QStringLiteral("width"), width}, {QStringLiteral("height"), height});
  return res;
}

// ============================================================================
// placement, area, scale, style

OdResult kvnPlotSettingsValidatorImpl::setPlotOrigin(OdDbPlotSettings* pSettings, double x, double y)
{
  const OdResult res = guarded(pSettings, [&] {
    // NaN and infinities are refused, while negative offsets are allowed.
    if (!std::isfinite(x) || !std::isfinite(y))
      return eInvalidInput;
    pSettings->setPlotOrigin(x, y);
    return eOk;
  });
  KVN_JOURNAL("setPlotOrigin", res, {QStringLiteral("x"), x}, {QStringLiteral("y"), y});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setPlotPaperUnits(OdDbPlotSettings* pSettings,
                                                         OdDbPlotSettings::PlotPaperUnits units)
{
  const OdResult res = guarded(pSettings, [&] {
    const int value = static_cast<int>(units);
    if (value < OdDbPlotSettings::kInches || value > OdDbPlotSettings::kPixels)
      return eInvalidInput;
    const kvnPlotDevice* pDevice = deviceOf(pSettings);
    const bool raster = pDevice && pDevice->raster;
    // Pixels and raster devices go only together: pixels on PDF and millimetres on PNG are both
    // refused. An unknown device counts as not raster.
    if ((units == OdDbPlotSettings::kPixels) != raster)
      return eInvalidInput;
    pSettings->setPlotPaperUnits(units);
    return eOk;
  });
  KVN_JOURNAL("setPlotPaperUnits", res, {QStringLiteral("units"), static_cast<int>(units)});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setPlotRotation(OdDbPlotSettings* pSettings,
                                                       OdDbPlotSettings::PlotRotation rotation)
{
  const OdResult res = guarded(pSettings, [&] {
    const int value = static_cast<int>(rotation);
    if (value < OdDbPlotSettings::k0degrees || value > OdDbPlotSettings::k270degrees)
      return eInvalidInput;
    pSettings->setPlotRotation(rotation);
    return eOk;
  });
  KVN_JOURNAL("setPlotRotation", res, {QStringLiteral("rotation"), static_cast<int>(rotation)});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setPlotCentered(OdDbPlotSettings* pSettings, bool centered)
{
  const OdResult res = guarded(pSettings, [&] {
    // A layout plot can't be centred, but switching centring off is accepted for it. setPlotType()
    // keeps the same rule from the other side by clearing the flag.
    if (centered && pSettings->plotType() == OdDbPlotSettings::kLayout)
      return eInvalidInput;
    pSettings->setPlotCentered(centered);
    return eOk;
  });
  KVN_JOURNAL("setPlotCentered", res, {QStringLiteral("centered"), centered});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setPlotType(OdDbPlotSettings* pSettings, OdDbPlotSettings::PlotType type)
{
  const OdResult res = guarded(pSettings, [&] {
    const int value = static_cast<int>(type);
    if (value < OdDbPlotSettings::kDisplay || value > OdDbPlotSettings::kLayout)
      return eInvalidInput;
    if (type == OdDbPlotSettings::kWindow)
    {
      double xMin, yMin, xMax, yMax;
      pSettings->getPlotWindowArea(xMin, yMin, xMax, yMax);
      // The window must be set before this type is chosen: an area of 0,0 to 0,0 is refused.
      // Written as a negation, the test also refuses NaN, which fails any comparison.
      if (!(xMin < xMax && yMin < yMax))
        return eInvalidInput;
    }
    // The layout type is not available to settings of the model type.
    if (type == OdDbPlotSettings::kLayout && pSettings->modelType())
      return eInvalidInput;
    pSettings->setPlotType(type);
    if (type == OdDbPlotSettings::kLayout)
      pSettings->setPlotCentered(false);
    return eOk;
  });
  KVN_JOURNAL("setPlotType", res, {QStringLiteral("type"), static_cast<int>(type)});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setPlotWindowArea(OdDbPlotSettings* pSettings, double xMin, double yMin,
                                                         double xMax, double yMax)
{
  const OdResult res = guarded(pSettings, [&] {
    // The finite checks are needed besides the equality tests, because NaN never equals anything
    // and would slip past them.
    if (!std::isfinite(xMin) || !std::isfinite(yMin) || !std::isfinite(xMax) || !std::isfinite(yMax) ||
        xMin == xMax || yMin == yMax)
      return eInvalidInput;
    // Corners may come in any order: (10,20) and (4,5) are stored as 4,5 to 10,20, which meets the
    // minimum-below-maximum test in setPlotType(). The journal keeps them as given.
    pSettings->setPlotWindowArea(std::min(xMin, xMax), std::min(yMin, yMax), std::max(xMin, xMax),
                                 std::max(yMin, yMax));
    return eOk;
  });
  KVN_JOURNAL("setPlotWindowArea", res, {QStringLiteral("xMin"), xMin}, {QStringLiteral("yMin"), yMin},
              {QStringLiteral("xMax"), xMax}, {QStringLiteral("yMax"), yMax});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setPlotViewName(OdDbPlotSettings* pSettings, const OdString& viewName)
{
  const OdResult res = guarded(pSettings, [&] {
    pSettings->setPlotViewName(viewName);
    return eOk;
  });
  KVN_JOURNAL("setPlotViewName", res, {QStringLiteral("view"), q(viewName)});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setUseStandardScale(OdDbPlotSettings* pSettings, bool useStandard)
{
  const OdResult res = guarded(pSettings, [&] {
    // Changes only the flag; the stored scale values stay as they are.
    pSettings->setUseStandardScale(useStandard);
    return eOk;
  });
  KVN_JOURNAL("setUseStandardScale", res, {QStringLiteral("useStandard"), useStandard});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setCustomPrintScale(OdDbPlotSettings* pSettings, double paperUnits,
                                                           double drawingUnits)
{
  const OdResult res = guarded(pSettings, [&] {
    if (!std::isfinite(paperUnits) || !std::isfinite(drawingUnits) || paperUnits <= 0.0 || drawingUnits <= 0.0)
      return eInvalidInput;
    pSettings->setCustomPrintScale(paperUnits, drawingUnits);
    // Choosing a custom scale switches the standard one off, the reverse of what setStdScaleType()
    // does.
    pSettings->setUseStandardScale(false);
    return eOk;
  });
  KVN_JOURNAL("setCustomPrintScale", res, {QStringLiteral("paperUnits"), paperUnits},
              {QStringLiteral("drawingUnits"), drawingUnits});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setStdScaleType(OdDbPlotSettings* pSettings,
                                                       OdDbPlotSettings::StdScaleType type)
{
  const OdResult res = guarded(pSettings, [&] {
    const int value = static_cast<int>(type);
    if (value < 0 || value > 34)
      return eInvalidInput;
    pSettings->setStdScaleType(type);
    pSettings->setUseStandardScale(true);
    // Scale to fit has no fixed ratio, so the stored numbers are left untouched and its table row
    // is not read.
    if (value != OdDbPlotSettings::kScaleToFit)
    {
      const StdScale& scale = kStdScales[value];
      // Factor and ratio are written from the same row so that they agree: type 5 reads 1 to 128
      // and stores 0.0078125 as the factor.
      pSettings->setStdScale(scale.paper / scale.drawing);
      pSettings->setCustomPrintScale(scale.paper, scale.drawing);
    }
    return eOk;
  });
  KVN_JOURNAL("setStdScaleType", res, {QStringLiteral("type"), static_cast<int>(type)});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setStdScale(OdDbPlotSettings* pSettings, double scale)
{
  const OdResult res = guarded(pSettings, [&] {
    if (!std::isfinite(scale) || scale <= 0.0)
      return eInvalidInput;
    // Sets the factor alone; the scale type, the custom ratio and the standard-scale flag are not
    // adjusted to it.
    pSettings->setStdScale(scale);
    return eOk;
  });
  KVN_JOURNAL("setStdScale", res, {QStringLiteral("scale"), scale});
  return res;
}

OdResult kvnPlotSettingsValidatorImpl::setCurrentStyleSheet(OdDbPlotSettings* pSettings,
                                                            const OdString& styleSheetName)
{
  const OdResult res = guarded(pSettings, [&] {
    // An empty name removes the style sheet and needs no look-up in the list.
    if (styleSheetName.isEmpty())
    {
      pSettings->setCurrentStyleSheet(OdString());
      return eOk;
    }
    // Checked against the cached names, so a file added to a folder after the scan is accepted
    // only once refreshLists() has run.
    if (!m_styleSheetsBuilt)
    {
      m_styleSheets = scanStyleSheets();
      m_styleSheetsBuilt = true;
    }
    // File names: the letter case counts.
    if (!m_styleSheets.contains(q(styleSheetName)))
      return eInvalidInput;
    pSettings->setCurrentStyleSheet(styleSheetName);
    return eOk;
  });
  KVN_JOURNAL("setCurrentStyleSheet", res, {QStringLiteral("styleSheet"), q(styleSheetName)});
  return res;
}

// ============================================================================

OdResult kvnPlotSettingsValidatorPEImpl::plotStyleSheetList(OdStringArray& styleSheetNames,
                                                            OdDbBaseHostAppServices* pHostApp)
{
  styleSheetNames.clear();
  // Without a validator the caller gets an emptied list and an error, and the call is not
  // journaled.
  if (!m_pValidator)
    return eNotInitializedYet;
  // Scans the validator's folders directly and leaves its cached list alone, so this answer can be
  // newer than that of plotStyleSheetList() on the validator.
  for (const QString& name : m_pValidator->scanStyleSheets())
    styleSheetNames.push_back(od(name));
  KVN_JOURNAL("OdDbPlotSettingsValidatorPE::plotStyleSheetList", toJson(styleSheetNames),
              {QStringLiteral("host"), pHostApp != nullptr});
  return eOk;
}
