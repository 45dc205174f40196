#include "OdLyLayerFilter.h"

#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbLayerTable.h"
#include "OdRxObjectImpl.h"

namespace {

// The value of one "NAME==\"value\"" condition as the layer has it; false
// for a variable not known here (such a condition passes every layer).
bool layerValue(const OdDbLayerTableRecord* pLayer, const OdString& variable, OdString& value)
{
  auto text = [](bool b) { return OdString(b ? OD_T("TRUE") : OD_T("FALSE")); };
  if (variable == OD_T("NAME"))
    value = pLayer->getName();
  else if (variable == OD_T("OFF"))
    value = text(pLayer->isOff());
  else if (variable == OD_T("FROZEN"))
    value = text(pLayer->isFrozen());
  else if (variable == OD_T("LOCKED"))
    value = text(pLayer->isLocked());
  else if (variable == OD_T("PLOTTABLE"))
    value = text(pLayer->isPlottable());
  else
    return false;
  value.makeUpper();
  return true;
}

class LayerFilterManager : public OdLyLayerFilterManager
{
public:
  OdResult getFilters(OdLyLayerFilterPtr& pRoot, OdLyLayerFilterPtr& pCurrent) override
  {
    if (m_root.isNull())
    {
      m_root = OdLyLayerFilter::createObject();
      m_root->setName(OD_T("All"));
      m_current = m_root;
    }
    pRoot = m_root;
    pCurrent = m_current;
    return eOk;
  }
  void setFilters(const OdLyLayerFilterPtr& pRoot, const OdLyLayerFilterPtr& pCurrent) override
  {
    if (pRoot.isNull())
      return;
    m_root = pRoot;
    // The current filter must hang below the root.
    const OdLyLayerFilter* p = pCurrent.get();
    while (p && p != m_root.get())
      p = p->parent();
    m_current = p ? pCurrent : m_root;
  }

private:
  OdLyLayerFilterPtr m_root;
  OdLyLayerFilterPtr m_current;
};

} // namespace

OdLyLayerFilterPtr OdLyLayerFilter::createObject() { return OdRxObjectImpl<OdLyLayerFilter>::createObject(); }

OdResult OdLyLayerFilter::setName(const OdString& name)
{
  if (name.isEmpty())
    return eInvalidInput;
  m_name = name;
  return eOk;
}

OdResult OdLyLayerFilter::addNested(OdLyLayerFilter* pFilter)
{
  if (!pFilter || pFilter->m_parent || pFilter == this)
    return eInvalidInput;
  pFilter->m_parent = this;
  m_nested.append(OdLyLayerFilterPtr(pFilter));
  return eOk;
}

OdResult OdLyLayerFilter::removeNested(OdLyLayerFilter* pFilter)
{
  for (unsigned i = 0; i < m_nested.size(); ++i)
    if (m_nested[i].get() == pFilter)
    {
      pFilter->m_parent = nullptr;
      m_nested.removeAt(i);
      return eOk;
    }
  return eKeyNotFound;
}

OdResult OdLyLayerFilter::setFilterExpression(const OdString& expression)
{
  m_expression = expression;
  return eOk;
}

bool OdLyLayerFilter::filter(OdDbLayerTableRecord* pLayer) const
{
  if (!pLayer)
    return false;
  // Conditions VARIABLE=="value" joined by AND; a layer passes all of them.
  OdString rest = m_expression;
  for (int guard = 0; guard < 64 && !rest.isEmpty(); ++guard)
  {
    const int eq = rest.find(OD_T("=="));
    if (eq < 0)
      break;
    OdString variable = rest.left(eq);
    const int andAt = variable.reverseFind(L' ');
    if (andAt >= 0)
      variable = variable.mid(andAt + 1);
    variable.trimLeft();
    variable.trimRight();
    variable.makeUpper();
    const int open = rest.find(L'"', eq);
    const int close = open < 0 ? -1 : rest.find(L'"', open + 1);
    if (close < 0)
      break;
    OdString wanted = rest.mid(open + 1, close - open - 1);
    wanted.makeUpper();
    OdString actual;
    if (layerValue(pLayer, variable, actual) && actual != wanted)
      return false;
    rest = rest.mid(close + 1);
  }
  return true;
}

OdLyLayerFilterManagerPtr odlyGetLayerFilterManager(OdDbDatabase* pDb)
{
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pDb);
  if (!pImpl)
    return OdLyLayerFilterManagerPtr();
  if (pImpl->m_pLayerFilters.isNull())
    pImpl->m_pLayerFilters = OdRxObjectImpl<LayerFilterManager>::createObject();
  return OdLyLayerFilterManagerPtr(static_cast<OdLyLayerFilterManager*>(pImpl->m_pLayerFilters.get()));
}
