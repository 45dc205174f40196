/*
 * Declares a ribbon style with four themes, passing itself to its base template as the argument.
 */
#ifndef QTN_ADOBEPHOTOSHOPSTYLE_H
#define QTN_ADOBEPHOTOSHOPSTYLE_H

#include "QtnRibbonThemedStyle.h"

namespace Qtitan {

class AdobePhotoshopStyle : public RibbonThemedStyle<AdobePhotoshopStyle>
{
  Q_OBJECT
public:
  enum Theme { LightGray, Gray, DarkGray, Black };
  Q_ENUM(Theme)

  AdobePhotoshopStyle();
};

} // namespace Qtitan

#endif
