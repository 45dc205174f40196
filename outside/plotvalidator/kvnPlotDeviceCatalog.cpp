/*
 * Builds the list of plot devices and the paper or screen sizes each one offers. build() puts
 * together the fixed devices first and then the system's printers, turning each Qt page size into
 * a media entry through paperMedia(), which takes its key from nameParts(). Canonical names serve
 * as identity throughout: duplicates are dropped by them and default media are found by them.
 * Nothing is cached here, so each call of build() asks the system for its printers again.
 */
#include "kvnPlotDeviceCatalog.h"

#include <QCoreApplication>
#include <QHash>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSet>

namespace kvnPlotDeviceCatalog {

// The extern declarations in the header give these constants external linkage; a namespace-level
// const without them would be private to this source.
const char* const kNoDevice = "None";
const char* const kNoMedia = "none_user_media";

namespace {

// Texts are translated when an entry is made, so a list already built keeps the language of that
// moment.
QString tr(const char* text) { return QCoreApplication::translate("kvnPlotSettingsValidator", text); }

// QString::number ignores the locale, so 210 gives "210.00" with a point everywhere and canonical
// names stay comparable between systems.
QString number(double value) { return QString::number(value, 'f', 2); }

// The key part of a canonical name, and the prefix shown before Qt's name.
void nameParts(const QPageSize& pageSize, QString& key, QString& shownPrefix)
{
  // The anchors matter: "A4" becomes "ISO_A4", while a longer key such as "A3Extra" falls through
  // to the general case. "ISOB5" gives "ISO_B5", but a plain "B5" gives "JIS_B5".
  static const QRegularExpression isoA(QStringLiteral("^A\\d+$"));
  static const QRegularExpression isoB(QStringLiteral("^ISOB(\\d+)$"));
  static const QRegularExpression jisB(QStringLiteral("^B(\\d+)$"));
  static const QHash<QString, QString> named = {
    {QStringLiteral("AnsiC"), QStringLiteral("ANSI_C")}, {QStringLiteral("AnsiD"), QStringLiteral("ANSI_D")},
    {QStringLiteral("AnsiE"), QStringLiteral("ANSI_E")}, {QStringLiteral("ARCHA"), QStringLiteral("ARCH_A")},
    {QStringLiteral("ARCHB"), QStringLiteral("ARCH_B")}, {QStringLiteral("ARCHC"), QStringLiteral("ARCH_C")},
    {QStringLiteral("ARCHD"), QStringLiteral("ARCH_D")}, {QStringLiteral("ARCHE"), QStringLiteral("ARCH_E")},
  };
  const QString qtKey = pageSize.key();
  shownPrefix.clear();
  QRegularExpressionMatch m;
  if (isoA.match(qtKey).hasMatch())
  {
    key = QStringLiteral("ISO_") + qtKey;
    shownPrefix = QStringLiteral("ISO ");
  }
  else if ((m = isoB.match(qtKey)).hasMatch())
  {
    key = QStringLiteral("ISO_B") + m.captured(1);
    shownPrefix = QStringLiteral("ISO ");
  }
  else if ((m = jisB.match(qtKey)).hasMatch())
    key = QStringLiteral("JIS_B") + m.captured(1);
  else if (named.contains(qtKey))
    key = named.value(qtKey);
  else
  {
    key = qtKey;
    // A run of other characters becomes one underscore and the ends are trimmed: "#10 Env." turns
    // into "_10_Env_" and then "10_Env". A key with no usable character at all ends as "Paper".
    key.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    while (key.startsWith(QLatin1Char('_')))
      key.remove(0, 1);
    while (key.endsWith(QLatin1Char('_')))
      key.chop(1);
    if (key.isEmpty())
      key = QStringLiteral("Paper");
  }
}

QVector<kvnPlotMedia> standardPaper()
{
  QVector<kvnPlotMedia> media;
  // Custom lies within the id range but has no size of its own, so it is skipped.
  for (int id = 0; id <= QPageSize::LastPageSize; ++id)
    if (id != QPageSize::Custom)
      media.append(paperMedia(QPageSize(static_cast<QPageSize::PageSizeId>(id))));
  return media;
}

QVector<kvnPlotMedia> screenSizes()
{
  struct Screen { const char* name; int w, h; };
  // The order counts: build() picks the PNG default by its index in this table.
  static const Screen screens[] = {{"VGA", 640, 480},     {"SVGA", 800, 600},     {"XGA", 1024, 768},
                                   {"SXGA", 1280, 1024},  {"HD", 1280, 720},      {"UXGA", 1600, 1200},
                                   {"FullHD", 1920, 1080}, {"UHD", 3840, 2160}};
  QVector<kvnPlotMedia> media;
  for (const Screen& s : screens)
  {
    kvnPlotMedia m;
    m.canonicalName =
      QStringLiteral("%1_(%2_x_%3_Pixels)").arg(QLatin1String(s.name), number(s.w), number(s.h));
    m.localeName = tr("%1 (%2 x %3 pixels)").arg(QLatin1String(s.name)).arg(s.w).arg(s.h);
    m.width = s.w;
    m.height = s.h;
    m.units = OdDbPlotSettings::kPixels;
    media.append(m);
  }
  return media;
}

// Drops later entries with a canonical name seen before.
void removeDuplicates(QVector<kvnPlotMedia>& media)
{
  // The first entry of a name stays and the order is kept, but later indexes shift, so default
  // media must be looked up after this.
  QSet<QString> seen;
  QVector<kvnPlotMedia> unique;
  for (const kvnPlotMedia& m : media)
    if (!seen.contains(m.canonicalName))
    {
      seen.insert(m.canonicalName);
      unique.append(m);
    }
  media = unique;
}

int indexOfName(const QVector<kvnPlotMedia>& media, const QString& canonicalName)
{
  for (int i = 0; i < media.size(); ++i)
    if (media.at(i).canonicalName == canonicalName)
      return i;
  return -1;
}

} // namespace

kvnPlotMedia paperMedia(const QPageSize& pageSize)
{
  QString key, prefix;
  nameParts(pageSize, key, prefix);
  const bool inches = pageSize.definitionUnits() == QPageSize::Inch;
  // Only the names use the defining units; the stored size is in millimetres. Letter is named with
  // 8.50 x 11.00 inches but stored as 215.9 by 279.4. Sizes defined in units other than inches are
  // named in millimetres.
  const QSizeF size = inches ? pageSize.definitionSize() : pageSize.size(QPageSize::Millimeter);
  const QSizeF mm = pageSize.size(QPageSize::Millimeter);

  kvnPlotMedia m;
  m.canonicalName = QStringLiteral("%1_(%2_x_%3_%4)")
                      .arg(key, number(size.width()), number(size.height()),
                           inches ? QStringLiteral("Inches") : QStringLiteral("MM"));
  m.localeName = tr("%1 (%2 x %3 %4)")
                   .arg(prefix + pageSize.name(), number(size.width()), number(size.height()),
                        inches ? tr("in") : tr("mm"));
  m.width = mm.width();
  m.height = mm.height();
  m.units = inches ? OdDbPlotSettings::kInches : OdDbPlotSettings::kMillimeters;
  m.margin = kPaperMargin;
  return m;
}

QVector<kvnPlotDevice> build()
{
  QVector<kvnPlotDevice> devices;

  kvnPlotDevice none;
  none.name = QLatin1String(kNoDevice);
  kvnPlotMedia noMedia;
  noMedia.canonicalName = QLatin1String(kNoMedia);
  noMedia.localeName = tr("None");
  // A sheet of A4, so that nothing downstream divides by a zero paper.
  noMedia.width = 210.0;
  noMedia.height = 297.0;
  none.media.append(noMedia);
  devices.append(none);

  const QVector<kvnPlotMedia> paper = standardPaper();
  kvnPlotDevice pdf;
  pdf.name = QStringLiteral("PDF");
  pdf.media = paper;
  removeDuplicates(pdf.media);
  // qMax turns the -1 of a failed search into 0, the first sheet.
  pdf.defaultMedia = qMax(0, indexOfName(pdf.media, paperMedia(QPageSize(QPageSize::A4)).canonicalName));
  pdf.userMediaMargin = kPaperMargin;
  devices.append(pdf);

  kvnPlotDevice png;
  png.name = QStringLiteral("PNG");
  png.raster = true;
  png.media = screenSizes();
  png.defaultMedia = 2;  // XGA
  devices.append(png);

  // Lower-case names keep device names unique regardless of case: a printer called "pdf" is left
  // out, since the built-in PDF device came first.
  QSet<QString> taken;
  for (const kvnPlotDevice& d : devices)
    taken.insert(d.name.toLower());
  for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters())
  {
    kvnPlotDevice device;
    device.name = printer.printerName();
    if (device.name.isEmpty() || taken.contains(device.name.toLower()))
      continue;
    taken.insert(device.name.toLower());
    for (const QPageSize& size : printer.supportedPageSizes())
      if (size.isValid())
        device.media.append(paperMedia(size));
    // A printer that reports no valid size gets the standard sheets, so its list is not empty and
    // default index 0 exists.
    if (device.media.isEmpty())
      device.media = paper;
    removeDuplicates(device.media);
    const QPageSize preferred = printer.defaultPageSize();
    // The preferred size may be missing from the reported sizes; the first sheet then serves as
    // default.
    device.defaultMedia = preferred.isValid() ? qMax(0, indexOfName(device.media, paperMedia(preferred).canonicalName))
                                              : 0;
    devices.append(device);
  }
  return devices;
}

} // namespace kvnPlotDeviceCatalog

int kvnPlotDevice::findMedia(const QString& canonicalName) const
{
  // The exact pass covers the whole list first, because removeDuplicates() compares case and may
  // leave two names that differ only in it.
  for (int i = 0; i < media.size(); ++i)
    if (media.at(i).canonicalName == canonicalName)
      return i;
  for (int i = 0; i < media.size(); ++i)
    if (media.at(i).canonicalName.compare(canonicalName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}
