/*
 * Declares a ribbon style with three themes, registered with Qt's meta-object system through
 * Q_ENUM.
 */
#ifndef QTN_OFFICE2010STYLE_H
#define QTN_OFFICE2010STYLE_H

#include "QtnRibbonThemedStyle.h"

namespace Qtitan {

class Office2010Style : public RibbonThemedStyle<Office2010Style>
{
  Q_OBJECT
public:
  enum Theme { Black, Blue, Silver };
  Q_ENUM(Theme)

  Office2010Style();
};

} // namespace Qtitan

#endif
