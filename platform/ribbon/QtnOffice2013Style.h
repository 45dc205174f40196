#ifndef QTN_OFFICE2013STYLE_H
#define QTN_OFFICE2013STYLE_H

#include "QtnRibbonStyle.h"

namespace Qtitan {

class Office2013Style : public RibbonStyle
{
  Q_OBJECT
public:
  enum Theme { White, Gray, Dark };
  Q_ENUM(Theme)

  Office2013Style();
  Theme getTheme() const { return Theme(RibbonStyle::getTheme()); }
  using RibbonStyle::setTheme;
  void setTheme(Theme theme) { RibbonStyle::setTheme(int(theme)); }
};

} // namespace Qtitan

#endif
