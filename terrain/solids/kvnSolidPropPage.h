#ifndef KVN_SOLID_PROP_PAGE_H
#define KVN_SOLID_PROP_PAGE_H

// The two pages of a parametric solid: its parameter page (position,
// elevation, the solid's numbers, rotation) under "<Name> Params" and, as the
// page class with id 1, its Materials page. A solid's page is a
// kvnSolidPageFor the kind that names its class, its name and where its rows
// depart from the others'.
#include "kvnSitePageOf.h"
#include "kvnTerrainPages.h"

#include "OdRxObjectImpl.h"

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

  // What the Elevation row stands for: the solid's elevation, the placement
  // origin's Z, or the solid's first number (its elevation, without a row of its own).
  enum ElevationRow
  {
    SolidElevation,
    PlacementZ,
    FirstParameter,
  };
  // "<name> Params".
  static OdString categoryOf(const char* name);

protected:
  // The solid's class and its untranslated name ("Cone").
  virtual OdRxClass* solidClass() const = 0;
  virtual const char* solidName() const = 0;
  // The row type of the position and size rows.
  virtual const OdChar* lengthType() const { return OD_T("distance"); }
  // Whether the category and the Elevation row carry "Merge".
  virtual bool merged() const { return false; }
  virtual ElevationRow elevationRow() const { return SolidElevation; }
  // The display text of a number's row (the table's by default).
  virtual const char* parameterDisplay(size_t index, const char* tableText) const
  {
    (void)index;
    return tableText;
  }

  mutable OdString m_displayName;

private:
  // The object as the solid's class: null without one, OdError_NotThatKindOfClass for another class.
  kvnISolidParameters* solidOf(const OdDbObjectPtr& object) const;
  bool writeParameters(OdPropContext& root, kvnISolidParameters& solid) const;
  bool setParameter(kvnISolidParameters& solid, const OdString& row, const OdString& value);
};

// Where one solid's page departs from the frame's.
struct kvnSolidPageKind
{
  OdRxClass* (*solidClass)();
  // Untranslated ("Cone").
  const char* name;
  kvnSolidPropPage::ElevationRow elevation = kvnSolidPropPage::SolidElevation;
  const OdChar* lengthType = OD_T("distance");
  // The category and the Elevation row carry "Merge".
  bool merged = false;
};

// The parameter page of the solid K describes; its Materials page is a
// kvnSitePageOf it with id 1 at index 50.
template <const kvnSolidPageKind& K>
class kvnSolidPageFor : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject() { return OdPropBasePtr(OdRxObjectImpl<kvnSolidPageFor>::createObject()); }
  // The category of the parameter rows.
  static OdString category() { return categoryOf(K.name); }

protected:
  OdRxClass* solidClass() const override { return K.solidClass(); }
  const char* solidName() const override { return K.name; }
  const OdChar* lengthType() const override { return K.lengthType; }
  bool merged() const override { return K.merged; }
  ElevationRow elevationRow() const override { return K.elevation; }
};

#endif
