#ifndef QTN_OFFICE2016STYLE_H
#define QTN_OFFICE2016STYLE_H

#include "QtnRibbonStyle.h"

namespace Qtitan {

class Office2016Style : public RibbonStyle
{
  Q_OBJECT
public:
  enum Theme { Colorful, White, DarkGray, Black };
  Q_ENUM(Theme)

  Office2016Style();
  Theme getTheme() const { return Theme(RibbonStyle::getTheme()); }
  using RibbonStyle::setTheme;
  void setTheme(Theme theme) { RibbonStyle::setTheme(int(theme)); }
};

} // namespace Qtitan

#endif
