#ifndef KVN_DIMENSION_PROP_H
#define KVN_DIMENSION_PROP_H

// The property source of every dimension: the fields of its style shown as
// the dimension's own values in the tabs General, Actions, Lines, Symbols and
// Arrows, Text, Fit, Primary units, Alternate units and Tolerances. A field
// the dimension overrides is shown beside a revert button; edits become
// overrides of this dimension alone. Each description and edit reads the
// dimension's own drawing (text styles, dimension styles, units) and its
// effective values once.
#include "OdPropBase.h"
#include "kvnDimOptionTables.h"

#include "OdDbDatabase.h"

#include <vector>

class OdDbDimension;

class kvnDimensionProp : public OdPropBase
{
public:
  // The factory of the property services: a new source, one reference.
  static OdPropBasePtr create();

  bool getPropertyValues(OdPropContext& ctx) const override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;

  // The console's current drawing when the source was made; null without one.
  OdDbDatabase* consoleDatabase() const { return m_consoleDb.get(); }

protected:
  // Asks the console for its current drawing; a current object that is no
  // drawing raises OdError_NotThatKindOfClass.
  kvnDimensionProp();

private:
  // The bound dimension; null when nothing can be opened, OdError_NotThatKindOfClass
  // for an object that is no dimension.
  OdSmartPtr<OdDbDimension> dimension(OdDb::OpenMode mode) const;
  bool applyEdit(OdDbDimension* pDim, const OdString& path, const OdString& value);

  OdDbDatabasePtr m_consoleDb;
};

// The factory for "AcDbDimension" with the property services (appended), and
// its removal; the catalogue is built before and released after.
void registerDimensionPropSource();
void unregisterDimensionPropSource();

namespace kvn {
namespace drafttools {
namespace dimensions {

// The grid row (0 Start, 1 End, 2 Location) coordinate edits act on, shared
// by every source; 0 at load.
unsigned currentGridRow();
void setCurrentGridRow(unsigned row);

// The arrowhead preview images of a drawing, made on the first request and
// kept until the drawing closes.
const kvn::utils::dim::TextList& arrowheadImagesOf(OdDbDatabase* pDb);
// How often images were made for a drawing since load.
unsigned arrowheadImageBuilds();
// Drops what is kept for drawings not in the list.
void forgetDimensionPropDrawingsExcept(const std::vector<OdDbDatabase*>& openDrawings);

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
