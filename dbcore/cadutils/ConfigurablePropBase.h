#ifndef CONFIGURABLE_PROP_BASE_H
#define CONFIGURABLE_PROP_BASE_H

// A property source whose three operations are callbacks of its owner, with
// the page information the property services use to place it.
//
//   OdSmartPtr<ConfigurablePropBase> p = OdRxObjectImpl<ConfigurablePropBase>::createObject();
//   p->setCallbacks(values, setValue, possibleValues);    // this order
//   // or, with the page name first and the set callback before the values one:
//   OdSmartPtr<ConfigurablePropBase> q = ConfigurablePropBase::create(
//       OD_T("Options"), values, setValue, possibleValues, OD_T("Options"));
//
// An empty callback makes its operation answer false.
#include "OdPropBase.h"

#include "OdRxObjectImpl.h"

#include <functional>

class ConfigurablePropBase : public OdPropBase, public IPropBasePageInfo
{
public:
  typedef std::function<bool(const OdString& path, const OdString& value, OdPropSource::Action_t& action)> SetValue;
  typedef std::function<bool(OdPropContext& root)> Values;
  typedef std::function<bool(const OdString& path, OdStringArray& values, OdStringArray& icons)> PossibleValues;

  // A new page: page index 100, callbacks as given.
  static OdSmartPtr<ConfigurablePropBase> create(const OdString& pageName, Values values, SetValue setValue,
                                                 PossibleValues possibleValues, const OdString& basePath);

  void setCallbacks(Values values, SetValue setValue, PossibleValues possibleValues);

  ODPROP_SOURCE_CHOICE_OVERRIDES;

  const OdString& getDisplayName() const override { return m_displayName; }
  int getPageIndex() const override { return m_pageIndex; }

  void setBasePath(const OdString& path) { m_basePath = path; }
  const OdString& basePath() const { return m_basePath; }
  void setDisplayName(const OdString& name) { m_displayName = name; }
  void setPageIndex(int index) { m_pageIndex = index; }
  // The other names of the page fields.
  void setPageName(const OdString& name) { setDisplayName(name); }
  void setPageSize(int size) { setPageIndex(size); }

protected:
  ConfigurablePropBase() = default;
  OdString rootPath() const override { return m_basePath; }

private:
  SetValue m_setValue;
  Values m_values;
  PossibleValues m_possibleValues;
  OdString m_basePath;
  OdString m_displayName;
  int m_pageIndex = 100;
};
typedef OdSmartPtr<ConfigurablePropBase> ConfigurablePropBasePtr;

#endif
