#ifndef KVN_SITE_KIND_ENTRY_H
#define KVN_SITE_KIND_ENTRY_H

// What one class of the module registers at load, in one place under the
// class's name: its run-time class, its property sources in page order, its
// site-kind record and its rebuild on "InvalidateEntity". The class's folder
// fills its entry; the module lists the entries in the order the classes are
// initialised (parents first) and takes everything back in the reverse order.
#include "OdPropServices.h"
#include "kvnSiteKinds.h"

#include <optional>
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
};

// The entry of a class this module registers, with its property sources.
template <class T>
kvnSiteKindEntry kvnSiteKindEntryOf(const char* className, std::vector<OdPropSourceFactory> sources = {})
{
  kvnSiteKindEntry entry;
  entry.className = className;
  entry.desc = &T::desc;
  entry.rxInit = [] { T::rxInit(); };
  entry.rxUninit = [] { T::rxUninit(); };
  entry.sources = std::move(sources);
  return entry;
}

// The entry of a class that "InvalidateEntity" rebuilds with its forced build, Build(true).
template <class T>
kvnSiteKindEntry kvnForcedBuildEntryOf(const char* className, std::vector<OdPropSourceFactory> sources)
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<T>(className, std::move(sources));
  entry.rebuild = [](OdDbEntity* e) { static_cast<T*>(e)->Build(true); };
  return entry;
}

#endif
