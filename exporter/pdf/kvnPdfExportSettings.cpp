/*
 * Moves the export settings between the application's store and the parameter record. Both
 * directions build their keys through keyOf, so a name must be spelled the same in readSettings
 * and writeSettings. The record's database has to be set before reading, because the active layout
 * affects the export flags. Reading also leaves exactly one page in the record, which writing
 * depends on.
 */
#include "kvnPdfExportSettings.h"

#include "kvnConversions.h"
#include "kvnPdfConstants.h"
#include "kvnPrintModes.h"

#include <QDate>

namespace {

QString keyOf(const char* name) { return kPdfSettingsKeyPrefix + QLatin1String(name); }

// A stored value that is not a number reads as 0.
double readDouble(QSettings& store, const char* name, double fallback)
{
  const QVariant v = store.value(keyOf(name));
  return v.isValid() ? v.toDouble() : fallback;
}

// Returns the wide type so that callers can test the range before narrowing. A stored value that
// is not a number reads as 0, not as the fallback.
long long readInteger(QSettings& store, const char* name, long long fallback)
{
  const QVariant v = store.value(keyOf(name));
  return v.isValid() ? v.toLongLong() : fallback;
}

// A missing key gives an invalid QVariant, which turns into an empty text.
OdString readText(QSettings& store, const char* name)
{
  return kvnToOdString(store.value(keyOf(name)).toString());
}

// Both ends are included. The test has to come before the cast to 16 bits, where 65836 would wrap
// to 300 and look valid.
bool isResolution(long long dpi, long long lowest, long long highest) { return dpi >= lowest && dpi <= highest; }

} // namespace

bool kvnIsModelLayoutActive(OdDbDatabase* pDb)
{
  return pDb && kvn::utilities::activeLayoutBlockId(pDb) == pDb->getModelSpaceId();
}

// The values are tried on a copy, so a refused set cannot leave the stored page half changed. If
// the list was empty, a default page is added first and stays there even when the result is false.
bool kvnPdfExportSettings::setPage(double width, double height, double left, double right, double top, double bottom)
{
  if (m_params.pageParameters.isEmpty())
    m_params.pageParameters.push_back(PdfPageParameters());
  PdfPageParameters page = m_params.pageParameters.at(0);
  if (!page.set(width, height, left, right, top, bottom))
    return false;
  m_params.pageParameters[0] = page;
  return true;
}

void kvnPdfExportSettings::readSettings(QSettings& store)
{
  PdfPageParameters page;
  page.set(readDouble(store, "paperWidth", 210.0), readDouble(store, "paperHeight", 297.0),
           readDouble(store, "leftMargin", 0.0), readDouble(store, "rightMargin", 0.0),
           readDouble(store, "topMargin", 0.0), readDouble(store, "bottomMargin", 0.0));
  // Clearing first keeps a repeated read from piling up pages; element 0 is the one that page()
  // and writeSettings use.
  m_params.pageParameters.clear();
  m_params.pageParameters.push_back(page);

  m_lastSaveFolder = store.value(keyOf("m_lastSaveFolder")).toString();
  m_params.fixedC = 1;
  m_params.colorPolicy = OdUInt32(readInteger(store, "colorPolicy", 0));
  m_params.fixedE = 2;
  m_params.accessPermissionFlags =
    OdUInt32(readInteger(store, "accessPermissionFlags", PdfExportParameters::kDefaultPermissions));
  m_params.measuringType = OdUInt32(readInteger(store, "measuringType", 0));

  // A value outside the range is ignored, and the record keeps the resolution it had before the
  // read.
  const long long geomDpi = readInteger(store, "geomDpi", 300);
  if (isResolution(geomDpi, 72, 40000))
    m_params.geomDpi = OdUInt16(geomDpi);
  m_params.hatchDpi = OdUInt16(readInteger(store, "hatchDpi", 300));
  // geomDpi is the upper limit for both image resolutions, so it must be settled first. With
  // geomDpi at 600, a stored 600 is taken and a stored 1200 is ignored.
  const long long colorImagesDpi = readInteger(store, "colorImagesDpi", 300);
  if (isResolution(colorImagesDpi, 72, m_params.geomDpi))
    m_params.colorImagesDpi = OdUInt16(colorImagesDpi);
  const long long bwImagesDpi = readInteger(store, "bwImagesDpi", 300);
  if (isResolution(bwImagesDpi, 72, m_params.geomDpi))
    m_params.bwImagesDpi = OdUInt16(bwImagesDpi);

  m_params.title = readText(store, "title");
  m_params.author = readText(store, "author");
  m_params.subject = readText(store, "subject");
  m_params.keywords = readText(store, "keywords");
  m_params.creator = readText(store, "creator");
  // Built anew at each read, so the year is that of the current date and not of the last save.
  m_params.producer = kvnToOdString(kPdfProducerText + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("yyyy")));

  m_params.fixedB = 1;
  m_params.fixedA = 1;
  m_params.fixedD = true;
  m_params.fixedF = true;

  m_imagePrintMode = int(readInteger(store, "m_imagePrintMode", 0));
  m_hatchPrintMode = int(readInteger(store, "m_hatchPrintMode", 0));
  m_textPrintMode = int(readInteger(store, "m_textPrintMode", 0));
  m_dimensionPrintMode = int(readInteger(store, "m_dimensionPrintMode", 0));

  // The stored flags are assigned first and the model layout's bit is added on top; in the other
  // order the assignment would wipe it out. A null database counts as not being in model space.
  m_params.exportFlags = OdUInt32(readInteger(store, "exportFlags", 0));
  if (kvnIsModelLayoutActive(m_params.database.get()))
    m_params.exportFlags |= PdfExportParameters::kZoomToExtentsMode;
  m_paperFormat = int(readInteger(store, "m_paperFormat", 0));
}

void kvnPdfExportSettings::writeSettings(QSettings& store) const
{
  // Needs a page in the record, so readSettings or setPage has to come before the first write.
  const PdfPageParameters& page = m_params.pageParameters.at(0);
  store.setValue(keyOf("paperWidth"), page.paperWidth());
  store.setValue(keyOf("paperHeight"), page.paperHeight());
  store.setValue(keyOf("leftMargin"), page.leftMargin());
  store.setValue(keyOf("rightMargin"), page.rightMargin());
  store.setValue(keyOf("topMargin"), page.topMargin());
  store.setValue(keyOf("bottomMargin"), page.bottomMargin());
  store.setValue(keyOf("m_lastSaveFolder"), m_lastSaveFolder);
  store.setValue(keyOf("colorPolicy"), int(m_params.colorPolicy));
  // Flags with the top bit set are stored as negative numbers, and the cast in readSettings
  // restores them: 0xFFFFFFFC is written as -4 and read back as 0xFFFFFFFC.
  store.setValue(keyOf("accessPermissionFlags"), int(m_params.accessPermissionFlags));
  store.setValue(keyOf("measuringType"), int(m_params.measuringType));
  store.setValue(keyOf("geomDpi"), int(m_params.geomDpi));
  store.setValue(keyOf("hatchDpi"), int(m_params.hatchDpi));
  store.setValue(keyOf("colorImagesDpi"), int(m_params.colorImagesDpi));
  store.setValue(keyOf("bwImagesDpi"), int(m_params.bwImagesDpi));
  store.setValue(keyOf("title"), kvnToQString(m_params.title));
  store.setValue(keyOf("author"), kvnToQString(m_params.author));
  store.setValue(keyOf("subject"), kvnToQString(m_params.subject));
  store.setValue(keyOf("keywords"), kvnToQString(m_params.keywords));
  store.setValue(keyOf("creator"), kvnToQString(m_params.creator));
  store.setValue(keyOf("m_imagePrintMode"), m_imagePrintMode);
  store.setValue(keyOf("m_hatchPrintMode"), m_hatchPrintMode);
  store.setValue(keyOf("m_textPrintMode"), m_textPrintMode);
  store.setValue(keyOf("m_dimensionPrintMode"), m_dimensionPrintMode);
  store.setValue(keyOf("exportFlags"), int(m_params.exportFlags));
  store.setValue(keyOf("m_paperFormat"), m_paperFormat);
}
