#ifndef OD_PROP_SOURCE_H
#define OD_PROP_SOURCE_H

// The protocol of property sources: everything that writes an XML property
// description and takes edited values back. The console shows sources as
// tool panels, the property services as dialog pages and palette rows.
#include "OdArray.h"
#include "OdString.h"

class OdPropSource
{
public:
  // What the caller must do after a value was set (flags, combined).
  enum Action
  {
    kNoAction = 0,
    kAcceptDialog = 1,
    kRejectDialog = 2,
    kUpdateFlag = 4,
    kRefreshSource = 8,
    kRefreshAllSources = 16
  };
  typedef int Action_t;

  virtual ~OdPropSource() = default;

  // Appends the source's description to xml; false (xml unchanged) when the
  // source has nothing to show.
  virtual bool getPropertyValuesXml(OdString& xml) = 0;
  // Sets the property at path; false when path is none of the source's.
  virtual bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
  {
    (void)path; (void)value; (void)action;
    return false;
  }
  // Appends the choices of a property and their icons; false when it has no list.
  virtual bool getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                         OdStringArray& icons) const
  {
    (void)path; (void)values; (void)icons;
    return false;
  }
};

// Page information of sources shown as a page of their own.
class IPropBasePageInfo
{
public:
  virtual ~IPropBasePageInfo() = default;
  virtual const OdString& getDisplayName() const = 0;
  virtual int getPageIndex() const = 0;

  // The other names of the two.
  const OdString& pageName() const { return getDisplayName(); }
  int pageSize() const { return getPageIndex(); }
};

// Sources that can be told to stand for their entity's BIM data page.
class IPropBasePageBimInfo
{
public:
  virtual ~IPropBasePageBimInfo() = default;
  virtual void setForceBimDataPageIndex(bool force) = 0;
};

#endif
