#ifndef OD_DB_XML_PROP_PLACE_OBJECT_ON_SURFACE_H
#define OD_DB_XML_PROP_PLACE_OBJECT_ON_SURFACE_H

// The palette page of a placed object: elevation and deepness, the scale
// factors, the placement switches, the extra angles, the block, and the two
// buttons that swap the block for another item of the content library. Every
// edit goes through the object's own setters, so it is re-placed at once.
#include "kvnTerrainPages.h"

#include <QString>

class OdDbXmlPropPlaceObjectOnSurface : public OdPropBase, public IPropBasePageInfo
{
public:
  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
  const OdString& getDisplayName() const override;
  int getPageIndex() const override;

private:
  // Runs the content catalog ("setob") and puts the chosen item's block on the object.
  bool swapBlock(const QString& argument, Action_t& action);
};

#endif
