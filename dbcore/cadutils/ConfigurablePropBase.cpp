/*
 * Forwards each of the three property operations to a std::function supplied by the owner, so a
 * source can be set up without deriving a new class. create() builds a page with its callbacks,
 * name and base path in one step.
 */
#include "ConfigurablePropBase.h"

OdSmartPtr<ConfigurablePropBase> ConfigurablePropBase::create(const OdString& pageName, Values values,
                                                              SetValue setValue, PossibleValues possibleValues,
                                                              const OdString& basePath)
{
  OdSmartPtr<ConfigurablePropBase> page = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  page->setCallbacks(std::move(values), std::move(setValue), std::move(possibleValues));
  page->setDisplayName(pageName);
  page->setBasePath(basePath);
  return page;
}

// Replaces all three at once; an empty argument switches its operation off.
void ConfigurablePropBase::setCallbacks(Values values, SetValue setValue, PossibleValues possibleValues)
{
  m_values = std::move(values);
  m_setValue = std::move(setValue);
  m_possibleValues = std::move(possibleValues);
}

bool ConfigurablePropBase::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  // Calling an empty std::function would throw, hence the test. The callback writes action
  // straight into the caller's variable.
  return m_setValue ? m_setValue(path, value, action) : false;
}

bool ConfigurablePropBase::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                     OdStringArray& icons) const
{
  return m_possibleValues ? m_possibleValues(path, values, icons) : false;
}

bool ConfigurablePropBase::getPropertyValues(OdPropContext& root) const
{
  return m_values ? m_values(root) : false;
}
