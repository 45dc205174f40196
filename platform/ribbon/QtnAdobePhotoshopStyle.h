#ifndef QTN_ADOBEPHOTOSHOPSTYLE_H
#define QTN_ADOBEPHOTOSHOPSTYLE_H

#include "QtnRibbonStyle.h"

namespace Qtitan {

class AdobePhotoshopStyle : public RibbonStyle
{
  Q_OBJECT
public:
  enum Theme { LightGray, Gray, DarkGray, Black };
  Q_ENUM(Theme)

  AdobePhotoshopStyle();
  Theme getTheme() const { return Theme(RibbonStyle::getTheme()); }
  using RibbonStyle::setTheme;
  void setTheme(Theme theme) { RibbonStyle::setTheme(int(theme)); }
};

} // namespace Qtitan

#endif
