#ifndef KVN_SITE_KINDS_H
#define KVN_SITE_KINDS_H

// What the border and the bill of materials ask of a site-object kind. Each
// kind fills one record at the module's load and takes it back at unload; the
// folders below the site objects know no kind by name. For each question the
// first registered record that answers it and whose class the object is of is
// asked; an object of no registered kind is not asked (it is left out of the
// terrain's constraints and cuts, the bill and the legend).
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdString.h"

#include <functional>
#include <memory>
#include <vector>

class CBillOfMaterials;
class CObjectTerrainConstrain;
class CObjectsLegendManager;
class OdDbObject;
class OdRxClass;
class TMeshBuilder;

// What the pass over the tracked objects after the triangulation hands a kind:
// the built terrain, and the list of objects whose outline is laid on the
// terrain as a patch of their material. The base surface is not handed: it is
// the triangulation before the cuts, asked before them.
struct kvnTerrainPass
{
  TMeshBuilder& terrain;
  std::vector<OdDbObjectId>& patches;
};

// A relation one kind offers the others: a small interface declared by the
// folder that asks (the lowest that needs it), implemented with the kind that
// offers it and registered in the kind's record.
class kvnSiteCapability
{
public:
  virtual ~kvnSiteCapability() = default;
};

struct kvnSiteKind
{
  // The kind's class; objects of derived classes are of the kind too.
  OdRxClass* (*desc)() = nullptr;

  // The terrain session tracks its objects: adding, changing or erasing one builds the terrain.
  bool tracked = false;
  // The border reports its objects as related to the terrain.
  bool relatedToTerrain = false;
  // Without that flag, the border reports an object as related while this answers true.
  std::function<bool(const OdDbObject* object)> relatedWhile;
  // Registering a drawing puts its objects on the border's update list.
  bool followsTerrain = false;
  // A change of one does not pass on to the update list as a reason to rebuild.
  bool quietTrigger = false;
  // The only objects a typed "BuildTerrain <reference>" passes on as its trigger.
  bool buildTrigger = false;

  // Constraint provider: the profiles the object gives the terrain before the
  // triangulation (the first one cuts the terrain open, the others are edges);
  // false leaves the object out.
  std::function<bool(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint)> profiles;
  // Cut provider: what the object does to the built terrain after the triangulation.
  std::function<void(OdDbObject* object, kvnTerrainPass& pass)> cut;
  // The material of a patch put on the list by cut; the object is a spline whose outline is the patch.
  std::function<OdString(const OdDbObject* object)> patchMaterial;
  // The build counter the terrain session compares to tell a real change from a redraw.
  std::function<bool(const OdDbObject* object, OdUInt32& version)> buildVersion;
  // Shaped on the base surface beside it (a road's side slopes): whether the
  // base surface just built shapes it otherwise than its last build did; each
  // one it does where that surface changed is built again, before the terrain
  // takes its cut once more.
  std::function<bool(const OdDbObject* object)> shapedOnBase;
  // Whether erasing the object changes the terrain; without it erasing one always does.
  std::function<bool(const OdDbObject* object)> erasingShapes;
  // Whether an object on the update list rebuilds; without it the trigger decides.
  std::function<bool(OdDbObject* object)> needsUpdate;

  // The bill of materials the object carries for the drawing's export.
  std::function<const CBillOfMaterials*(const OdDbObject* object)> bom;
  // What the object adds to the legend of a representation.
  std::function<void(const OdDbObject* object, CObjectsLegendManager& legend, int representation)> addToLegend;

  // What the kind offers the other kinds (it takes patios, carries stairs, has
  // road join points, makes the wall a line carries ...), asked for by its
  // interface: kvnSiteKinds::capabilityOf<C>(object).
  std::vector<std::shared_ptr<const kvnSiteCapability>> capabilities;

  // Adds the capability C, made with its default constructor, or one already made.
  template <class C>
  kvnSiteKind& offer()
  {
    return offer(std::make_shared<const C>());
  }
  kvnSiteKind& offer(std::shared_ptr<const kvnSiteCapability> capability)
  {
    capabilities.push_back(std::move(capability));
    return *this;
  }
  // The kind's capability of the interface C; null when it offers none.
  template <class C>
  const C* capability() const
  {
    for (const std::shared_ptr<const kvnSiteCapability>& offered : capabilities)
      if (const C* c = dynamic_cast<const C*>(offered.get()))
        return c;
    return nullptr;
  }
};

namespace kvnSiteKinds {

// Adds a kind after those registered (a second record of a class replaces the first).
void add(const kvnSiteKind& kind);
// Takes back the record of a class; nothing when it has none.
void remove(OdRxClass* (*desc)());
const std::vector<kvnSiteKind>& all();

// The first registered kind whose provider is set and whose class the object is of; null for none.
template <class Provider>
const kvnSiteKind* find(const OdDbObject* object, Provider kvnSiteKind::*provider);
// The first registered kind whose provider is set, whatever its class; null for none.
template <class Provider>
const kvnSiteKind* first(Provider kvnSiteKind::*provider)
{
  for (const kvnSiteKind& kind : all())
    if (kind.*provider)
      return &kind;
  return nullptr;
}
// The capability C of the first registered kind offering it whose class the object is of; null for none.
template <class C>
const C* capabilityOf(const OdDbObject* object);
// The capability C of the first registered kind offering it, whatever its class; null for none.
template <class C>
const C* firstCapability()
{
  for (const kvnSiteKind& kind : all())
    if (const C* c = kind.capability<C>())
      return c;
  return nullptr;
}
// The classes of the registered kinds offering C, in their order.
template <class C>
std::vector<OdRxClass*> classesOffering()
{
  std::vector<OdRxClass*> classes;
  for (const kvnSiteKind& kind : all())
    if (kind.desc && kind.capability<C>())
      if (OdRxClass* cls = kind.desc())
        classes.push_back(cls);
  return classes;
}
// Whether the object is of a registered kind with the flag set.
bool has(const OdDbObject* object, bool kvnSiteKind::*flag);

// The kinds registered while it lives, taken back when it goes (the module and the tests hold one).
class Registration
{
public:
  explicit Registration(std::vector<kvnSiteKind> kinds);
  ~Registration();
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

private:
  std::vector<kvnSiteKind> m_kinds;
};

bool isOfKind(const OdDbObject* object, const kvnSiteKind& kind);

template <class Provider>
const kvnSiteKind* find(const OdDbObject* object, Provider kvnSiteKind::*provider)
{
  for (const kvnSiteKind& kind : all())
    if (kind.*provider && isOfKind(object, kind))
      return &kind;
  return nullptr;
}

template <class C>
const C* capabilityOf(const OdDbObject* object)
{
  for (const kvnSiteKind& kind : all())
    if (const C* c = kind.capability<C>())
      if (isOfKind(object, kind))
        return c;
  return nullptr;
}

} // namespace kvnSiteKinds

#endif
