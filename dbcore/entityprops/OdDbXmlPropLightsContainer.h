#ifndef OD_DB_XML_PROP_LIGHTS_CONTAINER_H
#define OD_DB_XML_PROP_LIGHTS_CONTAINER_H
// The lights a block reference carries (in its block, in nested blocks and
// in the 3D representations of xBlocks placed in it) as a grid, one of them
// current, and the current light's own page below the grid. A light of an
// attached drawing is written back into that drawing's file when edited.
#include "OdPropBase.h"

#include "OdDbObjectId.h"

#include <memory>

class kvnXmlPropNResEntity;

class OdDbXmlPropLightsContainer : public OdPropBase
{
public:
  static OdPropBasePtr createObject();

  ODPROP_SOURCE_CHOICE_OVERRIDES;

  // The grid label of a light: the drawing file's base name, " Light ", the
  // handle in decimal and the name in brackets, a name over 15 characters cut
  // to 12 and "...".
  static OdString lightLabel(const OdDbObjectId& lightId);
  // The current light of every block reference page.
  static OdDbObjectId currentLight() { return s_SelectedLight; }

private:
  OdDbObjectIdArray getContainedLights() const;
  std::unique_ptr<kvnXmlPropNResEntity> getLightProps(OdSmartPtr<OdDbObject> object) const;
  std::unique_ptr<kvnXmlPropNResEntity> getLightProps(const OdDbObjectId& id) const;

  static OdDbObjectId s_SelectedLight;
};

#endif
