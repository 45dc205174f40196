#ifndef OD_LY_LAYER_FILTER_H
#define OD_LY_LAYER_FILTER_H

// Layer filters: a tree of filters under a root; a property filter passes
// the layers its expression accepts, a group filter the layers it lists.
// The drawing's filter manager hands out the root and the current filter.
// The root is the property filter "All" that passes every layer. The tree
// and the current filter are filed with the drawing (one record in the layer
// table's extension dictionary): every change of a filter in the manager's
// tree is written at once, so the tree is saved, read, undone and copied
// with the drawing.
//
//   OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(pDb);
//   OdLyLayerFilterPtr pRoot, pCurrent;
//   if (pManager->getFilters(pRoot, pCurrent) == eOk) ...
//   OdLyLayerFilterPtr pWalls = OdLyLayerFilter::createObject();
//   pWalls->setName(OD_T("Walls"));
//   pWalls->setFilterExpression(OD_T("NAME==\"WALL*\" AND OFF==\"FALSE\""));
//   pRoot->addNested(pWalls);
//
// Expressions: conditions VARIABLE=="value" joined by AND and OR (AND binds
// tighter). Variables: USED, OFF, LOCKED, FROZEN, PLOTTABLE (TRUE or FALSE),
// NAME, LINETYPE, PLOTSTYLENAME (with the wildcards * and ?), LINEWEIGHT
// ("0.25 mm", "Default", "ByLayer", "ByBlock") and COLOR ("red", "8",
// "10,20,30", "ByLayer"). Values are compared without regard to case. An
// empty expression passes every layer; one that cannot be read passes none.
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdRxObject.h"
#include "OdString.h"

#include <memory>

class OdDbDatabase;
class OdDbLayerTableRecord;
class OdLyLayerFilter;
class OdLyLayerFilterManager;
class OdLyLayerFilterManagerImpl;
typedef OdSmartPtr<OdLyLayerFilter> OdLyLayerFilterPtr;
typedef OdArray<OdLyLayerFilterPtr> OdLyLayerFilterArray;
struct OdLyExpression;

class OdLyLayerFilter : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdLyLayerFilter);
  ~OdLyLayerFilter() override;

  virtual OdString name() const { return m_name; }
  // eInvalidInput for an empty name.
  virtual OdResult setName(const OdString& name);
  virtual bool allowRename() const { return m_parent != nullptr; }
  virtual OdLyLayerFilter* parent() const { return m_parent; }
  virtual const OdLyLayerFilterArray& getNestedFilters() const { return m_nested; }
  // eInvalidInput for a null filter, one that has a parent already, or one
  // that would nest in its own tree.
  virtual OdResult addNested(OdLyLayerFilter* pFilter);
  // eKeyNotFound when the filter is not nested here.
  virtual OdResult removeNested(OdLyLayerFilter* pFilter);
  virtual bool allowNested() const { return true; }
  virtual bool allowDelete() const { return m_parent != nullptr; }
  // A group filter lists its layers by id.
  virtual bool isIdFilter() const { return false; }
  // Whether the layer passes.
  virtual bool filter(OdDbLayerTableRecord* pLayer) const;
  virtual const OdString& filterExpression() const { return m_expression; }
  virtual OdResult setFilterExpression(const OdString& expression);
  // False, with the reason, when the expression cannot be read.
  bool isExpressionReadable(OdString* pReason = nullptr) const;

  // The filter at the top of this one's tree (bounded walk).
  OdLyLayerFilter* root();

protected:
  OdLyLayerFilter();
  // Tells the manager whose tree holds this filter that the tree changed.
  void treeChanged();

private:
  friend class OdLyLayerFilterManagerImpl;
  OdString m_name;
  OdString m_expression;
  OdLyLayerFilter* m_parent = nullptr;
  OdLyLayerFilterArray m_nested;
  // Set on the root of a manager's tree only.
  OdLyLayerFilterManagerImpl* m_pManager = nullptr;
  mutable std::unique_ptr<OdLyExpression> m_pParsed;
};

class OdLyLayerGroup : public OdLyLayerFilter
{
public:
  ODRX_DECLARE_MEMBERS(OdLyLayerGroup);

  bool isIdFilter() const override { return true; }
  // Whether the layer is listed.
  bool filter(OdDbLayerTableRecord* pLayer) const override;
  // A layer listed once; eInvalidInput for a null id, eDuplicateKey for one listed.
  virtual OdResult addLayerId(const OdDbObjectId& id);
  // eKeyNotFound for an id not listed.
  virtual OdResult removeLayerId(const OdDbObjectId& id);
  virtual const OdDbObjectIdArray& layerIds() const { return m_ids; }

protected:
  OdLyLayerGroup() = default;

private:
  OdDbObjectIdArray m_ids;
};
typedef OdSmartPtr<OdLyLayerGroup> OdLyLayerGroupPtr;

class OdLyLayerFilterManager : public OdRxObject
{
public:
  // The root and the current filter; eOk (0) on success.
  virtual OdResult getFilters(OdLyLayerFilterPtr& pRoot, OdLyLayerFilterPtr& pCurrent) = 0;
  // A current filter outside the root's tree makes the root current; a null
  // current filter means none.
  virtual void setFilters(const OdLyLayerFilterPtr& pRoot, const OdLyLayerFilterPtr& pCurrent) = 0;

protected:
  OdLyLayerFilterManager() = default;
};
typedef OdSmartPtr<OdLyLayerFilterManager> OdLyLayerFilterManagerPtr;

// The drawing's filter manager, made on first use; null without a drawing.
OdLyLayerFilterManagerPtr odlyGetLayerFilterManager(OdDbDatabase* pDb);

// While one lives, the USED test of the drawing's layers is answered from
// one walk over the drawing (made on the first such test) instead of a walk
// per layer.
class OdLyUsedLayersScope
{
public:
  explicit OdLyUsedLayersScope(OdDbDatabase* pDb);
  ~OdLyUsedLayersScope();
  OdLyUsedLayersScope(const OdLyUsedLayersScope&) = delete;
  OdLyUsedLayersScope& operator=(const OdLyUsedLayersScope&) = delete;

private:
  bool m_owns = false;
};

// Registration of the filter classes (done by the drawing run time).
void odlyInitLayerFilterClasses();
void odlyUninitLayerFilterClasses();

#endif
