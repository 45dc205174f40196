/*
 * Keeps one process-wide list of kind records, at most one for a given class function, and answers
 * questions by walking it in registration order. A Registration adds its records when built and
 * withdraws them by class function when destroyed. Adding or removing changes the vector, so a
 * record pointer obtained from it must not be kept across either.
 */
#include "kvnSiteKinds.h"

#include "OdDbObject.h"
#include "OdRxClass.h"

#include <algorithm>

namespace {

// Kept to the end of the process: a registration released by a static
// destructor (a module unloaded at exit) still finds the list.
std::vector<kvnSiteKind>& registered()
{
  static std::vector<kvnSiteKind>* const kinds = new std::vector<kvnSiteKind>;
  return *kinds;
}

} // namespace

void kvnSiteKinds::add(const kvnSiteKind& kind)
{
  if (!kind.desc)
    return;
  // Removing first means a record registered again moves to the end, behind the kinds added in
  // between.
  remove(kind.desc);
  registered().push_back(kind);
}

void kvnSiteKinds::remove(OdRxClass* (*desc)())
{
  std::vector<kvnSiteKind>& kinds = registered();
  kinds.erase(std::remove_if(kinds.begin(), kinds.end(), [desc](const kvnSiteKind& k) { return k.desc == desc; }),
              kinds.end());
}

const std::vector<kvnSiteKind>& kvnSiteKinds::all() { return registered(); }

bool kvnSiteKinds::isOfKind(const OdDbObject* object, const kvnSiteKind& kind)
{
  if (!object || !kind.desc)
    return false;
  OdRxClass* cls = kind.desc();
  return cls && object->isKindOf(cls);
}

bool kvnSiteKinds::has(const OdDbObject* object, bool kvnSiteKind::*flag)
{
  for (const kvnSiteKind& kind : all())
    if (kind.*flag && isOfKind(object, kind))
      return true;
  return false;
}

kvnSiteKinds::Registration::Registration(std::vector<kvnSiteKind> kinds) : m_kinds(std::move(kinds))
{
  for (const kvnSiteKind& kind : m_kinds)
    add(kind);
}

kvnSiteKinds::Registration::~Registration()
{
  for (auto it = m_kinds.rbegin(); it != m_kinds.rend(); ++it)
    remove(it->desc);
}
