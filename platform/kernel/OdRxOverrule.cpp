#include "OdRxOverrule.h"

#include "OdRxClass.h"
#include "OdRxKernelInternal.h"

#include <algorithm>
#include <map>
#include <unordered_set>

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxOverrule, OdRxObject)

namespace {
// Overrule lists by class; changed on the thread that loads modules.
// Never destroyed with the statics: an overrule may be a static that is gone
// by then. odrxUninitialize empties the lists.
std::map<const OdRxClass*, std::vector<OdRxOverrulePtr>>& overruleLists()
{
  static auto* lists = new std::map<const OdRxClass*, std::vector<OdRxOverrulePtr>>;
  return *lists;
}
bool g_isOverruling = false;
// Counts the changes of the lists: a walk that saw one walks again on a copy.
unsigned g_generation = 0;
}

OdRxOverrule::OdRxOverrule() {}

OdRxOverrule::~OdRxOverrule() {}

OdResult OdRxOverrule::addOverrule(OdRxClass* pClass, OdRxOverrule* pOverrule, bool bAddAtLast)
{
  if (!pClass || !pOverrule)
    return eInvalidInput;
  std::vector<OdRxOverrulePtr>& list = overruleLists()[pClass];
  if (std::find(list.begin(), list.end(), pOverrule) != list.end())
    return eDuplicateKey;
  ++g_generation;
  if (bAddAtLast)
    list.push_back(pOverrule);
  else
    list.insert(list.begin(), OdRxOverrulePtr(pOverrule));
  OdRxInternal::noteHeld(pOverrule);
  return eOk;
}

OdResult OdRxOverrule::removeOverrule(OdRxClass* pClass, OdRxOverrule* pOverrule)
{
  auto& lists = overruleLists();
  auto it = lists.find(pClass);
  if (!pClass || !pOverrule || it == lists.end())
    return eKeyNotFound;
  auto pos = std::find(it->second.begin(), it->second.end(), pOverrule);
  if (pos == it->second.end())
    return eKeyNotFound;
  OdRxOverrulePtr pKeep = *pos;  // released after the list is consistent
  ++g_generation;
  it->second.erase(pos);
  if (it->second.empty())
    lists.erase(it);
  return eOk;
}

void OdRxOverrule::setIsOverruling(bool bIsOverruling) { g_isOverruling = bIsOverruling; }

bool OdRxOverrule::isOverruling() { return g_isOverruling; }

std::vector<OdRxOverrulePtr> OdRxOverrule::overrules(const OdRxClass* pClass)
{
  auto& lists = overruleLists();
  auto it = lists.find(pClass);
  return it == lists.end() ? std::vector<OdRxOverrulePtr>() : it->second;
}

bool OdRxOverrule::hasOverrule(const OdRxObject* pSubject, const OdRxClass* pOverruleClass)
{
  return findOverrule(pSubject, pOverruleClass) != nullptr;
}

namespace {
// The first applicable overrule of the subject after pAfter, walking the
// lists as they stand (drawing asks for every object), or copies of them:
// an isApplicable that changes the lists sends the walk to the copies.
OdRxOverrule* walkLists(const OdRxObject* pSubject, const OdRxClass* pOverruleClass, const OdRxOverrule* pAfter,
                        bool onCopies)
{
  auto& lists = overruleLists();
  const unsigned generation = g_generation;
  bool started = pAfter == nullptr;
  // An overrule listed for the class and a parent counts once: a few met
  // are kept in place, more in a set.
  const OdRxOverrule* few[16];
  int fewCount = 0;
  std::unordered_set<const OdRxOverrule*> more;
  const auto firstMeeting = [&](const OdRxOverrule* pOverrule) {
    if (std::find(few, few + fewCount, pOverrule) != few + fewCount || more.count(pOverrule))
      return false;
    if (fewCount < 16)
      few[fewCount++] = pOverrule;
    else
      more.insert(pOverrule);
    return true;
  };
  for (const OdRxClass* pClass = pSubject->isA(); pClass; pClass = pClass->myParent())
  {
    auto it = lists.find(pClass);
    if (it == lists.end())
      continue;
    std::vector<OdRxOverrulePtr> copy;
    if (onCopies)
      copy = it->second;
    for (const OdRxOverrulePtr& pEntry : onCopies ? copy : it->second)
    {
      OdRxOverrule* pOverrule = pEntry.get();
      if (!firstMeeting(pOverrule))
        continue;
      if (!started)
      {
        started = pOverrule == pAfter;
        continue;
      }
      if (pOverruleClass && !pOverrule->isKindOf(pOverruleClass))
        continue;
      const bool applicable = pOverrule->isApplicable(pSubject);
      if (!onCopies && g_generation != generation)
        return walkLists(pSubject, pOverruleClass, pAfter, true);
      if (applicable)
        return pOverrule;
    }
  }
  return nullptr;
}
} // namespace

OdRxOverrule* OdRxOverrule::findOverrule(const OdRxObject* pSubject, const OdRxClass* pOverruleClass,
                                         const OdRxOverrule* pAfter)
{
  if (!g_isOverruling || !pSubject || overruleLists().empty())
    return nullptr;
  return walkLists(pSubject, pOverruleClass, pAfter, false);
}

namespace OdRxInternal {

void removeOverrulesOf(const OdRxClass* pClass)
{
  std::vector<OdRxOverrulePtr> released;
  auto& lists = overruleLists();
  auto it = lists.find(pClass);
  if (it != lists.end())
  {
    ++g_generation;
    released.swap(it->second);
    lists.erase(it);
  }
}

void dropOverrule(const OdRxUncountedMark* pObject)
{
  std::vector<OdRxOverrulePtr> released;
  auto& lists = overruleLists();
  for (auto it = lists.begin(); it != lists.end();)
  {
    auto& list = it->second;
    for (auto pos = list.begin(); pos != list.end();)
    {
      if (isHolding(pos->get(), pObject))
      {
        ++g_generation;
        released.push_back(*pos);
        pos = list.erase(pos);
      }
      else
        ++pos;
    }
    it = list.empty() ? lists.erase(it) : std::next(it);
  }
}

void clearOverrules()
{
  std::map<const OdRxClass*, std::vector<OdRxOverrulePtr>> released;
  ++g_generation;
  released.swap(overruleLists());
  g_isOverruling = false;
}

} // namespace OdRxInternal
