#ifndef KVN_SOLID_PROP_PAGE_H
#define KVN_SOLID_PROP_PAGE_H

// The two pages of a parametric solid: its parameter page (position,
// elevation, the solid's numbers, rotation) under "<Name> Params" and, as the
// page class with id 1, its Materials page. A solid's page names its class,
// its name and where its rows depart from the others'.
#include "kvnTerrainPages.h"

#include <QtGlobal>

class kvnISolidParameters;
class OdRxClass;

class kvnSolidPropPage : public OdPropBase, public IPropBasePageInfo
{
public:
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
  // The group the source stands for: 0 for the entity's own properties.
  virtual int getPageId() const { return 0; }
  const OdString& getDisplayName() const override;
  int getPageIndex() const override { return 0; }

protected:
  // The solid's class and its untranslated name ("Cone").
  virtual OdRxClass* solidClass() const = 0;
  virtual const char* solidName() const = 0;
  // The row type of the position and size rows.
  virtual const OdChar* lengthType() const { return OD_T("distance"); }
  // Whether the category and the Elevation row carry "Merge".
  virtual bool merged() const { return false; }
  // What the Elevation row stands for: the solid's elevation, the placement
  // origin's Z, or the solid's first number (its elevation, without a row of its own).
  enum ElevationRow
  {
    SolidElevation,
    PlacementZ,
    FirstParameter,
  };
  virtual ElevationRow elevationRow() const { return SolidElevation; }
  // The display text of a number's row (the table's by default).
  virtual const char* parameterDisplay(size_t index, const char* tableText) const
  {
    (void)index;
    return tableText;
  }

  mutable OdString m_displayName;

private:
  OdString categoryName() const;
  // The object as the solid's class: null without one, OdError_NotThatKindOfClass for another class.
  kvnISolidParameters* solidOf(const OdDbObjectPtr& object) const;
  bool writeParameters(OdPropContext& root, kvnISolidParameters& solid) const;
  bool setParameter(kvnISolidParameters& solid, const OdString& row, const OdString& value);
};

// The Materials page of the solid page P.
template <class P>
class kvnSolidMaterialPage : public P
{
public:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

#endif
