/*
 * Swaps the main window and plot style services of the test application for versions that write
 * down what they were asked to do. The application object is itself the record store: it inherits
 * the records and passes itself to both services by reference, so a test reads the results
 * straight from instance().
 */
#ifndef KVN_PLOTTING_TEST_SUPPORT_H
#define KVN_PLOTTING_TEST_SUPPORT_H

// The plotting tests' application: it keeps the window geometry a dialog
// stores and records the plot style tables it is asked to edit.
#include "kvnTestApplication.h"

#include <QMap>
#include <QRect>
#include <QStringList>
#include <QWidget>

// What the plotting tests' services record.
struct kvnPlottingRecords
{
  struct Restore
  {
    QString key;
    int width, height;
  };
  QList<Restore> restores;
  QMap<QString, QRect> savedGeometry;
  QStringList editedTables;
};

class kvnPlottingTestApplication : public kvnTestApplication, public kvnPlottingRecords
{
public:
  kvnPlottingTestApplication(int& argc, char** argv) : kvnTestApplication(argc, argv)
  {
    provideService<IkvnMainWindow>(std::make_unique<Window>(*this, *this));
    provideService<IkvnPlotStyles>(std::make_unique<PlotStyles>(*this, *this));
  }
  static kvnPlottingTestApplication* instance()
  {
    // The cast is unchecked, so this may be called only in a program whose running application is
    // this class, as the main of the plotting tests arranges.
    return static_cast<kvnPlottingTestApplication*>(kvnTestApplication::instance());
  }

private:
  struct Window : kvnTestMainWindow
  {
    Window(kvnTestAnswers& answers, kvnPlottingRecords& records) : kvnTestMainWindow(answers), records(records) {}
    void restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth, int defaultHeight) override
    {
      records.restores.append({key, defaultWidth, defaultHeight});
      // The default size comes first and a saved geometry then replaces it. With defaults of 400 x
      // 300, a key never saved gives 400 x 300, and a key saved earlier gives the stored
      // rectangle, position included.
      widget->resize(defaultWidth, defaultHeight);
      if (records.savedGeometry.contains(key))
        widget->setGeometry(records.savedGeometry.value(key));
    }
    void saveWidgetGeometry(QWidget* widget, const QString& key) override
    {
      records.savedGeometry.insert(key, widget->geometry());
    }
    kvnPlottingRecords& records;
  };
  struct PlotStyles : kvnTestPlotStyles
  {
    PlotStyles(kvnTestAnswers& answers, kvnPlottingRecords& records) : kvnTestPlotStyles(answers), records(records) {}
    bool editPlotStyleFile(const OdString& path) override
    {
      records.editedTables.append(path.toQString());
      return true;
    }
    kvnPlottingRecords& records;
  };
};

#endif
