#ifndef OD_DB_XML_PROP_LINEAR_FILL_H
#define OD_DB_XML_PROP_LINEAR_FILL_H

// The property sources of kvnDbLinearFill: the main page shows the paths
// with their elements, the Report page the copies placed per block.
#include "kvnDbLinearFill.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropLinearFill : public kvnSitePropSource
{
public:
  OdDbXmlPropLinearFill() : kvnSitePropSource(QT_TRANSLATE_NOOP("QObject", "LinearFill")) {}

  static OdPropBasePtr createObject();
  static OdPropBasePtr create() { return createObject(); }

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;

  const OdString& propertyPrefix() const { return m_prefix; }

  // The display texts of the enumerations; unknown texts give 0, unknown values the text of 0.
  static LINEARFILL_PATH_POSITION String2PathPosition(const OdString& text);
  static OdString PathPosition2String(LINEARFILL_PATH_POSITION position);
  static LINEARFILL_DISTANCE_MODE String2DistanceMode(const OdString& text);
  static OdString DistanceMode2String(LINEARFILL_DISTANCE_MODE mode);
  static LINEARFILL_ORIENTATION_TYPE String2OrientType(const OdString& text);
  static OdString OrientType2String(LINEARFILL_ORIENTATION_TYPE type);

  // The path and element indexes and the name of a property path: the
  // sections after the first, up to one beginning with "L", are indexes (the
  // first the path's, a later one the element's); 0 when missing.
  static void parsePath(const OdString& path, OdDbUnitsFormatter* units, int& pathIndex, int& elementIndex,
                        OdString& name);

protected:
  OdString m_prefix = OD_T("LFO_");
};

class OdDbXmlPropLinearFillReport : public kvnSitePageOf<OdDbXmlPropLinearFill, OdDbXmlPropLinearFillReport, 5, 40>
{
};

#endif
