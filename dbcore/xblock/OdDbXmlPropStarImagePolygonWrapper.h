#ifndef OD_DB_XML_PROP_STAR_IMAGE_POLYGON_WRAPPER_H
#define OD_DB_XML_PROP_STAR_IMAGE_POLYGON_WRAPPER_H

// The property source of a star image polygon: its anchor, drawn size, a
// picture added from the current view, and per picture its file, normal and
// double-face flag.
#include "OdPropBase.h"

#include <QString>

#include <functional>

class OdDbXmlPropStarImagePolygonWrapper : public OdPropBase
{
public:
  ODPROP_SOURCE_OVERRIDES;

  // Asks for a picture (the open-file dialog); tests replace it. An empty answer cancels.
  static std::function<QString()>& imageChooser();
};

#endif
