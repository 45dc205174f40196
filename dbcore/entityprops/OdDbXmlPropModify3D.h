#ifndef OD_DB_XML_PROP_MODIFY3D_H
#define OD_DB_XML_PROP_MODIFY3D_H

// The 3D-modification page that modules add to the sources of their placed
// objects. It shows nothing yet: its rows come with the editing helpers.
#include "OdPropBase.h"

class OdDbXmlPropModify3D : public OdPropBase
{
public:
  static OdPropBasePtr createObject();

  bool getPropertyValues(OdPropContext& root) const override;
};

#endif
