#ifndef KVN_PLOT_DEVICE_CATALOG_H
#define KVN_PLOT_DEVICE_CATALOG_H

// The plot devices the validator offers, with their media: "None" with
// "none_user_media", "PDF" with every standard paper size, "PNG" with screen
// sizes in pixels, then the printers of the system (CUPS) with the paper
// sizes each one reports.
//
// Canonical media names are stable keys such as "ISO_A4_(210.00_x_297.00_MM)"
// or "Letter_(8.50_x_11.00_Inches)"; locale names are what people read,
// translated, such as "ISO A4 (210.00 x 297.00 mm)".
#include "OdDbLayout.h"

#include <QPageSize>
#include <QString>
#include <QVector>

struct kvnPlotMedia
{
  QString canonicalName;
  QString localeName;
  // The paper size stored on plot settings: millimetres, pixels for raster media.
  double width = 0.0;
  double height = 0.0;
  // The units the media is defined in.
  OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kMillimeters;
  // The unprinted border of a sheet on each side, millimetres.
  double margin = 0.0;
};

struct kvnPlotDevice
{
  QString name;
  bool raster = false;
  QVector<kvnPlotMedia> media;
  int defaultMedia = 0;
  // The border of a sheet of the user's own size, millimetres.
  double userMediaMargin = 0.0;

  // Index of a canonical name: exact, else ignoring case; -1 when absent.
  int findMedia(const QString& canonicalName) const;
};

namespace kvnPlotDeviceCatalog {

extern const char* const kNoDevice;  // "None"
extern const char* const kNoMedia;   // "none_user_media"
// The unprinted border of every paper sheet on each side, millimetres.
constexpr double kPaperMargin = 5.0;

// Every device, "None" first; printers only where the system reports them.
QVector<kvnPlotDevice> build();

// One paper size as the catalog names it.
kvnPlotMedia paperMedia(const QPageSize& pageSize);

} // namespace kvnPlotDeviceCatalog

#endif
