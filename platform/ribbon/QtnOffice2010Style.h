#ifndef QTN_OFFICE2010STYLE_H
#define QTN_OFFICE2010STYLE_H

#include "QtnRibbonStyle.h"

namespace Qtitan {

class Office2010Style : public RibbonStyle
{
  Q_OBJECT
public:
  enum Theme { Black, Blue, Silver };
  Q_ENUM(Theme)

  Office2010Style();
  Theme getTheme() const { return Theme(RibbonStyle::getTheme()); }
  using RibbonStyle::setTheme;
  void setTheme(Theme theme) { RibbonStyle::setTheme(int(theme)); }
};

} // namespace Qtitan

#endif
