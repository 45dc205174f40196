#ifndef OD_DB_XML_PROP_CONTOUR_LINE_H
#define OD_DB_XML_PROP_CONTOUR_LINE_H

// The property page of a contour line: one flat category with its parameters,
// one row per wall point, and the wall's Materials tab.
#include "OdDbXmlPropConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnSitePropSource.h"
#include "kvnTerrainPages.h"

class OdDbXmlPropContourLine
  : public kvnSitePropSourceOn<kvnDbContourLine, OdDbXmlPropContourLine, OdPropBase, OdDb::kForRead,
                               &kvnSitePropEntityAs<kvnDbContourLine>>
{
public:
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // The constraint curve's table.
  static kvnDbContourLine::WallType String2WallType(const OdString& text)
  {
    return kvnDbContourLine::WallType(OdDbXmlPropConstrainCurve::String2WallType(text));
  }
  static OdString WallType2String(kvnDbContourLine::WallType type)
  {
    return OdDbXmlPropConstrainCurve::WallType2String(kvnDbConstrainCurve::CCWallType(type));
  }

protected:
  bool setEntityValue(kvnDbContourLinePtr& line, const OdString& path, const OdString& value,
                      Action_t& action) override;
  bool writeEntityPage(kvnDbContourLinePtr& line, OdPropContext& root) const override;
};

#endif
