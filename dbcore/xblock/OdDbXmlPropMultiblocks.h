#ifndef OD_DB_XML_PROP_MULTIBLOCKS_H
#define OD_DB_XML_PROP_MULTIBLOCKS_H

// The property source of a multi-representation block: its name, thumbnail,
// representation files, units and scales, footprint and the animation each
// animated scene plays. Every row is shown disabled but the picture; edits
// handed in are applied all the same.
#include "OdPropBase.h"

#include <QString>

#include <functional>

class OdDbXmlPropMultiblocks : public OdPropBase
{
public:
  ODPROP_SOURCE_CHOICE_OVERRIDES;

  // Asks for the thumbnail's source image (the open-file dialog); tests
  // replace it. An empty answer cancels.
  static std::function<QString()>& thumbnailChooser();
};

// The creation function registered under the block class's application name.
OdPropBasePtr createMultiblocksPropSource();

#endif
