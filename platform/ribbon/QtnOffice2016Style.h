/*
 * Declares a ribbon style with four themes; their numeric values follow the order of declaration,
 * from 0.
 */
#ifndef QTN_OFFICE2016STYLE_H
#define QTN_OFFICE2016STYLE_H

#include "QtnRibbonThemedStyle.h"

namespace Qtitan {

class Office2016Style : public RibbonThemedStyle<Office2016Style>
{
  Q_OBJECT
public:
  enum Theme { Colorful, White, DarkGray, Black };
  Q_ENUM(Theme)

  Office2016Style();
};

} // namespace Qtitan

#endif
