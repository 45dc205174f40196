#ifndef KVN_PLOTTING_TEST_SUPPORT_H
#define KVN_PLOTTING_TEST_SUPPORT_H

// The plotting tests' application: it keeps the window geometry a dialog
// stores and records the plot style tables it is asked to edit.
#include "kvnTestApplication.h"

#include <QMap>
#include <QRect>
#include <QStringList>
#include <QWidget>

class kvnPlottingTestApplication : public kvnTestApplication
{
public:
  using kvnTestApplication::kvnTestApplication;

  struct Restore
  {
    QString key;
    int width, height;
  };
  QList<Restore> restores;
  QMap<QString, QRect> savedGeometry;
  QStringList editedTables;

  void restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth, int defaultHeight) override
  {
    restores.append({key, defaultWidth, defaultHeight});
    widget->resize(defaultWidth, defaultHeight);
    if (savedGeometry.contains(key))
      widget->setGeometry(savedGeometry.value(key));
  }
  void saveWidgetGeometry(QWidget* widget, const QString& key) override { savedGeometry.insert(key, widget->geometry()); }
  bool editPlotStyleFile(const OdString& path) override
  {
    editedTables.append(path.toQString());
    return true;
  }
  static kvnPlottingTestApplication* instance()
  {
    return static_cast<kvnPlottingTestApplication*>(kvnTestApplication::instance());
  }
};

#endif
