/*
 * Declares a ribbon style whose four themes Q_ENUM makes readable by name at run time.
 */
#ifndef QTN_OFFICE2007STYLE_H
#define QTN_OFFICE2007STYLE_H

#include "QtnRibbonThemedStyle.h"

namespace Qtitan {

class Office2007Style : public RibbonThemedStyle<Office2007Style>
{
  Q_OBJECT
public:
  enum Theme { Blue, Black, Silver, Aqua };
  Q_ENUM(Theme)

  Office2007Style();
};

} // namespace Qtitan

#endif
