// The PDF export settings as the export reads them from the settings file:
// whatever the file holds, the record keeps a valid page and resolutions in
// their ranges, and what it writes reads back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnConversions.h"
#include "kvnPdfConstants.h"
#include "kvnPdfExportSettings.h"

#include <QFile>
#include <QSettings>

std::vector<std::pair<QString, QByteArray>> kvnFuzzPdfSettingsSeeds()
{
  const QString path = kvnFuzzPath(QStringLiteral("pdfsettings-seed.ini"));
  QFile::remove(path);
  {
    QSettings store(path, QSettings::IniFormat);
    kvnPdfExportSettings settings;
    settings.setPage(420, 297, 5, 5, 10, 10);
    settings.m_lastSaveFolder = QStringLiteral("/home/plans");
    settings.m_params.title = L"Garden";
    settings.m_params.geomDpi = 1200;
    settings.m_params.colorImagesDpi = 600;
    settings.m_hatchPrintMode = 1;
    settings.m_paperFormat = 7;
    settings.writeSettings(store);
    store.sync();
  }
  QFile file(path);
  const QByteArray all = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  return {{QStringLiteral("settings.ini"), all}, {QStringLiteral("empty.ini"), QByteArray()}};
}

namespace {

bool sameSettings(const kvnPdfExportSettings& a, const kvnPdfExportSettings& b)
{
  const PdfExportParameters& p = a.m_params;
  const PdfExportParameters& q = b.m_params;
  return a.page() == b.page() && a.m_lastSaveFolder == b.m_lastSaveFolder && p.colorPolicy == q.colorPolicy &&
         p.accessPermissionFlags == q.accessPermissionFlags && p.measuringType == q.measuringType &&
         p.geomDpi == q.geomDpi && p.hatchDpi == q.hatchDpi && p.colorImagesDpi == q.colorImagesDpi &&
         p.bwImagesDpi == q.bwImagesDpi && p.title == q.title && p.author == q.author && p.subject == q.subject &&
         p.keywords == q.keywords && p.creator == q.creator && a.m_imagePrintMode == b.m_imagePrintMode &&
         a.m_hatchPrintMode == b.m_hatchPrintMode && a.m_textPrintMode == b.m_textPrintMode &&
         a.m_dimensionPrintMode == b.m_dimensionPrintMode && p.exportFlags == q.exportFlags &&
         a.m_paperFormat == b.m_paperFormat;
}

bool imageResolutionKept(OdUInt16 dpi, OdUInt16 geomDpi) { return dpi == 400 || (dpi >= 72 && dpi <= geomDpi); }

} // namespace

int kvnFuzzPdfSettings(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QString path =
    kvnFuzzWrite(QStringLiteral("pdfsettings.ini"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  kvnPdfExportSettings settings;
  {
    QSettings store(path, QSettings::IniFormat);
    settings.readSettings(store);
  }
  const PdfExportParameters& p = settings.m_params;
  if (p.pageParameters.size() != 1)
    kvnFuzzFail("the read left no single page");
  const PdfPageParameters& page = settings.page();
  if (!PdfPageParameters::isValid(page.paperWidth(), page.paperHeight(), page.leftMargin(), page.rightMargin(),
                                  page.topMargin(), page.bottomMargin()))
    kvnFuzzFail("a page that fails the validity rule was taken");
  if (p.geomDpi != 600 && (p.geomDpi < 72 || p.geomDpi > 40000))
    kvnFuzzFail("a geometry resolution out of its range was taken");
  if (!imageResolutionKept(p.colorImagesDpi, p.geomDpi) || !imageResolutionKept(p.bwImagesDpi, p.geomDpi))
    kvnFuzzFail("an image resolution out of its range was taken");
  if (!p.userPassword.isEmpty() || !p.ownerPassword.isEmpty() ||
      !kvnToQString(p.producer).startsWith(kPdfProducerText + QLatin1Char(' ')))
    kvnFuzzFail("a password or the producer came from the store");

  const QString again = kvnFuzzPath(QStringLiteral("pdfsettings-again.ini"));
  QFile::remove(again);
  kvnPdfExportSettings reread;
  {
    QSettings store(again, QSettings::IniFormat);
    settings.writeSettings(store);
    reread.readSettings(store);
  }
  if (!sameSettings(settings, reread))
    kvnFuzzFail("settings changed on their way through the store");
  return 0;
}
