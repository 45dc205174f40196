#ifndef OD_LY_LAYER_FILTER_H
#define OD_LY_LAYER_FILTER_H

// Layer filters: a tree of filters under a root; a property filter passes
// the layers its expression accepts, a group filter the layers it lists.
// The drawing's filter manager hands out the root and the current filter.
// The root is the property filter "All" that passes every layer; filters
// are not filed with the drawing.
//
//   OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(pDb);
//   OdLyLayerFilterPtr pRoot, pCurrent;
//   if (pManager->getFilters(pRoot, pCurrent) == eOk) ...
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdRxObject.h"
#include "OdString.h"

class OdDbDatabase;
class OdDbLayerTableRecord;
class OdLyLayerFilter;
typedef OdSmartPtr<OdLyLayerFilter> OdLyLayerFilterPtr;
typedef OdArray<OdLyLayerFilterPtr> OdLyLayerFilterArray;

class OdLyLayerFilter : public OdRxObject
{
public:
  static OdLyLayerFilterPtr createObject();

  virtual OdString name() const { return m_name; }
  virtual OdResult setName(const OdString& name);
  virtual bool allowRename() const { return m_parent != nullptr; }
  virtual OdLyLayerFilter* parent() const { return m_parent; }
  virtual const OdLyLayerFilterArray& getNestedFilters() const { return m_nested; }
  // eInvalidInput for a null filter or one that has a parent already.
  virtual OdResult addNested(OdLyLayerFilter* pFilter);
  // eKeyNotFound when the filter is not nested here.
  virtual OdResult removeNested(OdLyLayerFilter* pFilter);
  virtual bool allowNested() const { return true; }
  virtual bool allowDelete() const { return m_parent != nullptr; }
  // A group filter lists its layers by id.
  virtual bool isIdFilter() const { return false; }
  // Whether the layer passes; the root passes every layer.
  virtual bool filter(OdDbLayerTableRecord* pLayer) const;
  virtual const OdString& filterExpression() const { return m_expression; }
  virtual OdResult setFilterExpression(const OdString& expression);

protected:
  OdLyLayerFilter() = default;

private:
  OdString m_name;
  OdString m_expression;
  OdLyLayerFilter* m_parent = nullptr;
  OdLyLayerFilterArray m_nested;
};

class OdLyLayerFilterManager : public OdRxObject
{
public:
  // The root and the current filter; eOk (0) on success.
  virtual OdResult getFilters(OdLyLayerFilterPtr& pRoot, OdLyLayerFilterPtr& pCurrent) = 0;
  // The current filter must be in the root's tree (eInvalidInput otherwise);
  // a null current filter means none.
  virtual void setFilters(const OdLyLayerFilterPtr& pRoot, const OdLyLayerFilterPtr& pCurrent) = 0;

protected:
  OdLyLayerFilterManager() = default;
};
typedef OdSmartPtr<OdLyLayerFilterManager> OdLyLayerFilterManagerPtr;

// The drawing's filter manager, made on first use; null without a drawing.
OdLyLayerFilterManagerPtr odlyGetLayerFilterManager(OdDbDatabase* pDb);

#endif
