#ifndef QTN_WINDOWS7SCENICSTYLE_H
#define QTN_WINDOWS7SCENICSTYLE_H

#include "QtnRibbonStyle.h"

namespace Qtitan {

class Windows7ScenicStyle : public RibbonStyle
{
  Q_OBJECT
public:
  enum Theme { Scenic };
  Q_ENUM(Theme)

  Windows7ScenicStyle();
  Theme getTheme() const { return Theme(RibbonStyle::getTheme()); }
  using RibbonStyle::setTheme;
  void setTheme(Theme theme) { RibbonStyle::setTheme(int(theme)); }
};

} // namespace Qtitan

#endif
