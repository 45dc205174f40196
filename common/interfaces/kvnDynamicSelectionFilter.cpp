/*
 * Decides whether an entity may be picked, by its id, then its class name and, for block
 * references, the answer of the block service. Callers edit the two exclusion lists in place
 * through references. The slots fall back to the shared instance, so an entry added to its lists
 * counts for each key without a filter of its own.
 */
#include "kvnDynamicSelectionFilter.h"

#include "IkvnBlocks.h"
#include "OdDbObject.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <QGuiApplication>

kvnDynamicSelectionFilter::kvnDynamicSelectionFilter()
  : m_modifiers([]() { return QGuiApplication::keyboardModifiers(); })
{
}

kvnDynamicSelectionFilter* kvnDynamicSelectionFilter::instance()
{
  static OdStaticRxObject<kvnDynamicSelectionFilter> s_filter;
  return &s_filter;
}

void kvnDynamicSelectionFilter::setModifierSource(std::function<Qt::KeyboardModifiers()> source)
{
  m_modifiers = source ? std::move(source) : []() { return QGuiApplication::keyboardModifiers(); };
}

bool kvnDynamicSelectionFilter::accept(const OdDbObjectId& entityId) const
{
  const Qt::KeyboardModifiers modifiers = m_modifiers();
  // The exclusion lists come before the Alt test, so holding Alt does not bring back an excluded
  // id or class.
  if (m_ids.contains(entityId))
    return false;
  if (entityId.isNull())
    return true;
  // The second argument opens erased entities too.
  OdDbObjectPtr pObject = entityId.openObject(OdDb::kForRead, true);
  if (pObject.isNull())
    return true;
  const OdString className = pObject->isA()->name();
  if (m_classNames.contains(className))
    return false;
  if (modifiers & Qt::AltModifier)
    return true;
  if (className == OD_T("AcDbBlockReference") || className == OD_T("OdDbBlockReference") ||
      className == OD_T("kvnDbPlaceObjectOnSurface"))
  {
    IkvnBlocks* app = kvnFindService<IkvnBlocks>();
    return !(app && app->isXBlockReference(entityId));
  }
  return true;
}

OdDbSelectionFilter* kvnSelectionFilterSlots::filter(int key) const
{
  if (m_off)
    return nullptr;
  const OdDbSelectionFilterPtr registered = m_filters.value(key);
  return registered.isNull() ? kvnDynamicSelectionFilter::instance() : registered.get();
}

void kvnSelectionFilterSlots::set(int key, OdDbSelectionFilter* filter)
{
  m_filters.insert(key, OdDbSelectionFilterPtr(filter));
}

void kvnSelectionFilterSlots::clear(int key)
{
  // Stores a null pointer instead of removing the key; filter() treats both alike.
  m_filters.insert(key, OdDbSelectionFilterPtr());
}
