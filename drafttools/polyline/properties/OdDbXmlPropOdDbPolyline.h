#ifndef OD_DB_XML_PROP_OD_DB_POLYLINE_H
#define OD_DB_XML_PROP_OD_DB_POLYLINE_H

// The polyline page of the property palette: the category ##CPLPolylineInfo
// (closed, elevation, thickness, area and perimeter in metres or feet) and
// ##CPLPolylinePoints with the grid "Points" of one row per vertex
// (##0PLPointsRow.<n>, n from 1) whose cells are the row's name followed by
// "Num", "Pt_X.<n>", "Pt_Y.<n>", "PtType.<n>", "Pt_B.<n>", "Pt_SW.<n>" and
// "Pt_EW.<n>". Edits change the polyline at once, each one grouped change;
// a vertex outside the polyline or a value that cannot be read answers
// false and changes nothing. The drawing's own variables are not touched.
#include "OdPropBase.h"
#include "OdPropSource.h"

namespace kvnDbPL {

class OdDbXmlPropOdDbPolyline : public OdPropBase, public IPropBasePageInfo
{
public:
  static OdPropBasePtr create();
  ~OdDbXmlPropOdDbPolyline() override;

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& images) const override;
  bool getPropertyValues(OdPropContext& root) const override;

  // "Polyline", translated once.
  const OdString& getDisplayName() const override;
  int getPageIndex() const override { return 11; }

  // The edge type texts "Zid" (an arc), "Line" and "-" (no segment), translated once.
  static const OdString& arcText();
  static const OdString& lineText();
  static const OdString& noSegmentText();
};

// Under "OdDbPolyline" and "AcDbPolyline" with the property services, when
// there are any; taken back in reverse.
void registerPolylineSourceFactories();
void unregisterPolylineSourceFactories();

} // namespace kvnDbPL

#endif
