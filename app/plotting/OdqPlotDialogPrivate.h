#ifndef ODQ_PLOT_DIALOG_PRIVATE_H
#define ODQ_PLOT_DIALOG_PRIVATE_H

// What the plot dialog's three source files share.
#include "IkvnApplication.h"
#include "kvnConversions.h"
#include "OdDbLayout.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>
#include <QString>
#include <QVector>

inline IkvnApplication* plotApp() { return IkvnApplication::instance(); }

inline QString plotToQString(const OdString& text)
{
  return kvnToQString(text);
}
inline OdString plotToOdString(const QString& text)
{
  return kvnToOdString(text);
}

// "inches", "mm", "pixels"; empty for other units.
inline QString paperUnitText(int units)
{
  switch (units)
  {
  case OdDbPlotSettings::kInches: return QCoreApplication::translate("", "inches");
  case OdDbPlotSettings::kMillimeters: return QCoreApplication::translate("", "mm");
  case OdDbPlotSettings::kPixels: return QCoreApplication::translate("", "pixels");
  default: return QString();
  }
}

// The scale combo lists "Custom", then the metric scales, then the imperial ones.
inline QVector<int> plotScaleComboOrder()
{
  QVector<int> order{0};
  for (int type = 16; type <= 34; ++type)
    order.append(type);
  for (int type = 1; type <= 15; ++type)
    order.append(type);
  return order;
}

// A picture without an alpha channel gets a heuristic mask.
inline QPixmap maskedPixmap(const QString& path)
{
  QPixmap pixmap(path);
  if (!pixmap.isNull() && !pixmap.hasAlphaChannel())
    pixmap.setMask(pixmap.createHeuristicMask());
  return pixmap;
}

#endif
