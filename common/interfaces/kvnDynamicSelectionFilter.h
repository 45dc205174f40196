#ifndef KVN_DYNAMIC_SELECTION_FILTER_H
#define KVN_DYNAMIC_SELECTION_FILTER_H

// The application's default selection filter: terrain borders and animation
// objects are never selected; block references (and placed objects) that
// show a multi-representation block only while Alt is held. Commands append
// the ids they must not pick (a dragged copy) and remove them again.
//
// kvnSelectionFilterSlots: the application's filters by key, as the program
// and the test application keep them.
#include "OdDbSelectionFilter.h"

#include <QHash>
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

class kvnSelectionFilterSlots
{
public:
  // The filter of a key, the default filter for a key without one, null while filtering is off.
  OdDbSelectionFilter* filter(int key) const;
  // Registers the filter under the key (held); null clears the key.
  void set(int key, OdDbSelectionFilter* filter);
  // Later lookups of the key get the default filter.
  void clear(int key);
  void setOff(bool off) { m_off = off; }

private:
  QHash<int, OdDbSelectionFilterPtr> m_filters;
  bool m_off = false;
};

#endif
