#ifndef QTN_RIBBON_MAIN_WINDOW_H
#define QTN_RIBBON_MAIN_WINDOW_H

#include <QMainWindow>

namespace Qtitan {

class RibbonBar;

// A main window whose menu widget is a ribbon bar.
class RibbonMainWindow : public QMainWindow
{
  Q_OBJECT
public:
  explicit RibbonMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~RibbonMainWindow() override;

  // The ribbon bar; one is made when the window has none yet.
  RibbonBar* ribbonBar();
  void setRibbonBar(RibbonBar* bar);
};

} // namespace Qtitan

#endif
