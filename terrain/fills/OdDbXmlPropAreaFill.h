#ifndef OD_DB_XML_PROP_AREA_FILL_H
#define OD_DB_XML_PROP_AREA_FILL_H

// The property sources of kvnDbAreaFill. One body serves four pages, chosen
// by the page id of the class: 0 the parameters and the element list, 1 the
// materials, 4 the spawner switch, 5 the report of the placed copies. The
// same class, in parameters dialog mode, shows a copy of the fill in the
// "Edit Parameters" dialog.
#include "kvnDbAreaFill.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropAreaFill : public kvnSitePropSource
{
public:
  OdDbXmlPropAreaFill() : kvnSitePropSource(QT_TRANSLATE_NOOP("QObject", "Area Fill")) {}

  static OdPropBasePtr createObject();
  static OdPropBasePtr create() { return createObject(); }

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;

  // "AFOEE_" in parameters dialog mode, else "AFO_".
  OdString kAreaFillPropertiesPrefix() const;
  bool paramsDialogMode() const { return m_paramsDialogMode; }
  bool paramsDialogOpen() const { return m_paramsDialogOpen; }
  // Describes an object that is in no drawing (the dialog's copy), with the
  // drawing whose units it is shown in.
  void setDirectObject(const kvnDbAreaFillPtr& fill, OdDbDatabase* pDb);

  // The display texts of the enumerations; unknown texts give 0, unknown values the text of 0.
  static AREAFILL_POSITION_TYPE String2PositionType(const OdString& text);
  static OdString PositionType2String(AREAFILL_POSITION_TYPE type);
  static LINEARFILL_ORIENTATION_TYPE String2OrientType(const OdString& text);
  static OdString OrientType2String(LINEARFILL_ORIENTATION_TYPE type);
  static LINEARFILL_DISTANCE_MODE String2DistanceMode(const OdString& text);
  static OdString DistanceMode2String(LINEARFILL_DISTANCE_MODE mode);

protected:
  kvnDbAreaFillPtr fillOf(OdDb::OpenMode mode) const;

  bool m_paramsDialogMode = false;
  bool m_paramsDialogOpen = false;

private:
  void writeMainPage(const kvnDbAreaFill* fill, OdPropContext& root) const;
  void writeReportPage(const kvnDbAreaFill* fill, OdPropContext& root) const;
  bool runParamsDialog(kvnDbAreaFill* fill, Action_t& action);
  // The edits of setPropertyValue: the layout's parameters (true when the key
  // names one; taken tells whether the value was taken), then the elements,
  // the spawner, the dialog and the material rows.
  bool setParameterValue(kvnDbAreaFill* fill, const OdString& key, const OdString& value, bool rebuild, bool& taken);
  bool setElementValue(kvnDbAreaFill* fill, const OdString& path, const OdString& key, int index,
                       const OdString& value, bool rebuild, Action_t& action);
  void addElement(kvnDbAreaFill* fill, FillItemList& items, Action_t& action);

  kvnDbAreaFillPtr m_directObject;
};

class OdDbXmlPropAreaFillMaterial : public kvnSitePageOf<OdDbXmlPropAreaFill, OdDbXmlPropAreaFillMaterial, 1, 50>
{
};

class OdDbXmlPropAreaFillSpawner : public kvnSitePageOf<OdDbXmlPropAreaFill, OdDbXmlPropAreaFillSpawner, 4, 30>
{
};

class OdDbXmlPropAreaFillReport : public kvnSitePageOf<OdDbXmlPropAreaFill, OdDbXmlPropAreaFillReport, 5, 40>
{
};

#endif
