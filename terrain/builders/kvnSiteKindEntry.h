#ifndef KVN_SITE_KIND_ENTRY_H
#define KVN_SITE_KIND_ENTRY_H

// What one class of the module registers at load, in one place under the
// class's name: its run-time class, its property sources in page order, its
// site-kind record and its rebuild on "InvalidateEntity". Each folder fills
// the entries of its classes into the module's table (kvnSiteKindTable); the
// module initialises the classes in its order of names (parents first) and
// takes everything back in the reverse order.
#include "OdPropServices.h"
#include "kvnSiteKindOf.h"
#include "kvnSiteKinds.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class OdDbEntity;
class OdRxClass;

struct kvnSiteKindEntry
{
  const char* className = nullptr;
  // Null for a class another module registers (one description per process).
  OdRxClass* (*desc)() = nullptr;
  void (*rxInit)() = nullptr;
  void (*rxUninit)() = nullptr;
  std::vector<OdPropSourceFactory> sources;
  // What the border, the bill of materials and the other kinds ask of it.
  std::optional<kvnSiteKind> record;
  // "InvalidateEntity" on one of its objects.
  void (*rebuild)(OdDbEntity* entity) = nullptr;

  // The record of the class, made here; with its bill for the export.
  template <class T>
  kvnSiteKind& recordOf()
  {
    record = kvnSiteKindOf::kindOf<T>();
    return *record;
  }
  template <class T>
  kvnSiteKind& billedRecordOf()
  {
    record = kvnSiteKindOf::billedKindOf<T>();
    return *record;
  }
};

// The rebuild of a class by its forced build, Build(true).
template <class T>
void kvnForcedBuild(OdDbEntity* entity)
{
  static_cast<T*>(entity)->Build(true);
}

// The entries by class name, as the folders fill them.
class kvnSiteKindTable
{
public:
  // The entry of a class this module registers, with its property sources and rebuild.
  template <class T>
  kvnSiteKindEntry& add(const char* className, std::vector<OdPropSourceFactory> sources = {},
                        void (*rebuild)(OdDbEntity*) = nullptr)
  {
    kvnSiteKindEntry& entry = addNamed(className);
    entry.desc = &T::desc;
    entry.rxInit = [] { T::rxInit(); };
    entry.rxUninit = [] { T::rxUninit(); };
    entry.sources = std::move(sources);
    entry.rebuild = rebuild;
    return entry;
  }
  // A class another module registers, listed for the order.
  kvnSiteKindEntry& addNamed(const char* className);

  // The entries in the order of the names, then those the names leave out in the order they were added.
  std::vector<kvnSiteKindEntry> inOrder(const std::vector<std::string>& names) const;

private:
  std::map<std::string, kvnSiteKindEntry> m_entries;
  std::vector<std::string> m_added;
};

#endif
