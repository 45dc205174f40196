#ifndef KVN_DYNAMIC_SELECTION_FILTER_H
#define KVN_DYNAMIC_SELECTION_FILTER_H

// The application's default selection filter: terrain borders and animation
// objects are never selected; block references (and placed objects) that
// show a multi-representation block only while Alt is held.
#include "OdDbSelectionFilter.h"

#include <Qt>

#include <functional>

class kvnDynamicSelectionFilter : public OdDbSelectionFilter
{
public:
  kvnDynamicSelectionFilter();

  // The program's one instance.
  static kvnDynamicSelectionFilter* instance();

  bool accept(const OdDbObjectId& entityId) const override;

  OdStringArray& excludedClassNames() { return m_classNames; }
  OdDbObjectIdArray& excludedIds() { return m_ids; }
  // The keyboard state the filter reads (the Qt application's by default).
  void setModifierSource(std::function<Qt::KeyboardModifiers()> source);

private:
  OdStringArray m_classNames;
  OdDbObjectIdArray m_ids;
  std::function<Qt::KeyboardModifiers()> m_modifiers;
};

#endif
