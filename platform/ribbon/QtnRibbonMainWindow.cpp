/*
 * The bar lives in the menu widget slot of QMainWindow and no second pointer is kept, so both
 * accessors work on that slot and cannot disagree.
 */
#include "QtnRibbonMainWindow.h"
#include "QtnRibbonBar.h"

namespace Qtitan {

RibbonMainWindow::RibbonMainWindow(QWidget* parent, Qt::WindowFlags flags)
  : QMainWindow(parent, flags)
{
}

RibbonMainWindow::~RibbonMainWindow() = default;

RibbonBar* RibbonMainWindow::ribbonBar()
{
  if (auto bar = qobject_cast<RibbonBar*>(menuWidget()))
    return bar;
  auto bar = new RibbonBar(this);
  setMenuWidget(bar);
  return bar;
}

void RibbonMainWindow::setRibbonBar(RibbonBar* bar)
{
  if (bar && bar != menuWidget())
    setMenuWidget(bar);
}

} // namespace Qtitan
