#ifndef OD_DB_XML_PROP_LAWN_H
#define OD_DB_XML_PROP_LAWN_H
// The lawn's three pages: Lawn (roll and material settings, the
// algorithm), Hatch (the area shape's hatch) and Report (quantities with
// their report boxes, measures, roll sheet and report settings).
#include "OdDbXmlPropPolyShape.h"
#include "OdPropSource.h"
#include "kvnDbLawn.h"

class OdDbXmlPropLawn : public OdDbXmlPropPolyShapeBase, public IPropBasePageInfo
{
public:
  static OdPropBasePtr create();

  ODPROP_SOURCE_CHOICE_OVERRIDES;
  const OdString& getDisplayName() const override;
  int getPageIndex() const override { return 10; }

  static OdString algorithmToString(int alg);
  static int stringToAlgorithm(const OdString& text, int fallback);

  // The tool panel's lawn, kept out of the drawing's spaces.
  void CreateLocalObject(OdDbDatabase* db);
  // The same with a lawn of the caller's (pages of one tool panel share it).
  void SetLocalLawn(const kvnDbLawnPtr& lawn, OdDbDatabase* db);
  kvnDbLawnPtr getTempEntity() const { return m_temp; }

protected:
  kvnDbLawnPtr lawnOf(OdDb::OpenMode mode) const;

private:
  void writeLawnPage(OdPropContext& root, const kvnDbLawn* lawn) const;
  void writeReportPage(OdPropContext& root, const kvnDbLawn* lawn) const;

  kvnDbLawnPtr m_temp;
  bool m_reportExpanded = false;
  bool m_reportPropsExpanded = false;
};

class OdDbXmlPropLawnHatch : public OdDbXmlPropLawn
{
public:
  static OdPropBasePtr create();
  const OdString& getDisplayName() const override;
  int getPageIndex() const override { return 20; }
};

class OdDbXmlPropLawnReport : public OdDbXmlPropLawn
{
public:
  static OdPropBasePtr create();
  const OdString& getDisplayName() const override;
  int getPageIndex() const override { return 30; }
};

#endif
