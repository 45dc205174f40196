/*
 * Declares a ribbon style with a single theme, read and set through its own enum.
 */
#ifndef QTN_WINDOWS7SCENICSTYLE_H
#define QTN_WINDOWS7SCENICSTYLE_H

#include "QtnRibbonThemedStyle.h"

namespace Qtitan {

class Windows7ScenicStyle : public RibbonThemedStyle<Windows7ScenicStyle>
{
  Q_OBJECT
public:
  enum Theme { Scenic };
  Q_ENUM(Theme)

  Windows7ScenicStyle();
};

} // namespace Qtitan

#endif
