#ifndef OD_DB_XML_PROP_CONSTRAIN_CURVE_H
#define OD_DB_XML_PROP_CONSTRAIN_CURVE_H

// The property page of a constraint curve: one category with the curve's
// parameters, a grid with one row per passing point (each row names its point
// for the palette's highlight) and the wall's Materials tab.
#include "kvnDbConstrainCurve.h"
#include "kvnSitePropSource.h"
#include "kvnTerrainPages.h"

class OdDbXmlPropConstrainCurve
  : public kvnSitePropSourceOn<kvnDbConstrainCurve, OdDbXmlPropConstrainCurve, OdPropBase, OdDb::kForRead,
                               &kvnSitePropEntityAs<kvnDbConstrainCurve>>
{
public:
  // The wall types and their shown texts: "None" for a text or a value outside the table.
  static kvnDbConstrainCurve::CCWallType String2WallType(const OdString& text);
  static OdString WallType2String(kvnDbConstrainCurve::CCWallType type);

protected:
  bool setEntityValue(kvnDbConstrainCurvePtr& curve, const OdString& path, const OdString& value,
                      Action_t& action) override;
  bool writeEntityPage(kvnDbConstrainCurvePtr& curve, OdPropContext& root) const override;
  bool entityPossibleValues(kvnDbConstrainCurvePtr& curve, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
  const OdChar* keyPrefix() const override;
};

#endif
