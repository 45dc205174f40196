/*
 * Declares a ribbon style built on the shared themed template, with three themes of its own.
 */
#ifndef QTN_OFFICE2013STYLE_H
#define QTN_OFFICE2013STYLE_H

#include "QtnRibbonThemedStyle.h"

namespace Qtitan {

class Office2013Style : public RibbonThemedStyle<Office2013Style>
{
  Q_OBJECT
public:
  enum Theme { White, Gray, Dark };
  Q_ENUM(Theme)

  Office2013Style();
};

} // namespace Qtitan

#endif
