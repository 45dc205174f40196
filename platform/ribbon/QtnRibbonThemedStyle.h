#ifndef QTN_RIBBONTHEMEDSTYLE_H
#define QTN_RIBBONTHEMEDSTYLE_H

#include "QtnRibbonStyle.h"

namespace Qtitan {

// A ribbon style read and set through its own enum Theme.
template <class Style>
class RibbonThemedStyle : public RibbonStyle
{
public:
  auto getTheme() const { return typename Style::Theme(RibbonStyle::getTheme()); }
  using RibbonStyle::setTheme;
  template <class S = Style>
  void setTheme(typename S::Theme theme) { RibbonStyle::setTheme(int(theme)); }

protected:
  using RibbonStyle::RibbonStyle;
};

} // namespace Qtitan

#endif
