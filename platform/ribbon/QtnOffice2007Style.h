#ifndef QTN_OFFICE2007STYLE_H
#define QTN_OFFICE2007STYLE_H

#include "QtnRibbonStyle.h"

namespace Qtitan {

class Office2007Style : public RibbonStyle
{
  Q_OBJECT
public:
  enum Theme { Blue, Black, Silver, Aqua };
  Q_ENUM(Theme)

  Office2007Style();
  Theme getTheme() const { return Theme(RibbonStyle::getTheme()); }
  using RibbonStyle::setTheme;
  void setTheme(Theme theme) { RibbonStyle::setTheme(int(theme)); }
};

} // namespace Qtitan

#endif
