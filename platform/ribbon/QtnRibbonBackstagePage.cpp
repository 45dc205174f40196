/*
 * Provides a bare page widget and a separator line. The separator's orientation decides its size
 * policy, its size hint and the way paintEvent draws it.
 */
#include "QtnRibbonBackstagePage.h"
#include "QtnRibbonPaint_p.h"

#include <QPainter>

namespace Qtitan {

RibbonBackstagePage::RibbonBackstagePage(QWidget* parent)
  : QWidget(parent)
{
}

RibbonBackstagePage::~RibbonBackstagePage() = default;

RibbonBackstageSeparator::RibbonBackstageSeparator(QWidget* parent)
  : RibbonBackstageSeparator(Qt::Horizontal, parent)
{
}

RibbonBackstageSeparator::RibbonBackstageSeparator(Qt::Orientation orientation, QWidget* parent)
  : QFrame(parent)
{
  setOrientation(orientation);
}

RibbonBackstageSeparator::~RibbonBackstageSeparator() = default;

void RibbonBackstageSeparator::setOrientation(Qt::Orientation orientation)
{
  m_orientation = orientation;
  // Stretches along the line and stays at the hint's 9 pixels across it, so a layout can lengthen
  // the separator but not thicken it.
  if (orientation == Qt::Horizontal)
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  else
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  updateGeometry();
  update();
}

QSize RibbonBackstageSeparator::sizeHint() const
{
  return m_orientation == Qt::Horizontal ? QSize(20, 9) : QSize(9, 20);
}

void RibbonBackstageSeparator::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  p.setPen(Private::ribbonColors(this).border);
  // At the hinted height of 9 the line lies at y = 9 / 2 = 4, with four pixels free on either
  // side.
  if (m_orientation == Qt::Horizontal)
    p.drawLine(0, height() / 2, width() - 1, height() / 2);
  else
    p.drawLine(width() / 2, 0, width() / 2, height() - 1);
}

} // namespace Qtitan
