#ifndef OD_DB_XML_PROP_CUTTING_SHAPE_H
#define OD_DB_XML_PROP_CUTTING_SHAPE_H

// The page of kvnDbCuttingShape: Deepness, CutSize and Active under
// "CuttingShape Params". Lengths are read with the drawing's units; Active is
// true for "True" in any letter case.
#include "kvnTerrainPages.h"

class OdDbXmlPropCuttingShape : public OdPropBase
{
public:
  static OdPropBasePtr createObject();

  static const OdChar* category() { return OD_T("CuttingShape Params"); }

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
};

#endif
