#ifndef KVN_SITE_ACCESS_H
#define KVN_SITE_ACCESS_H

// How the site objects' mix-ins (kvnSiteUnits.h, kvnSiteScaffold.h) reach
// the members of the entity class that derives from them: through its
// accessors, which it may keep private with kvnSiteAccess a friend.
struct kvnSiteAccess
{
  template <class E> static decltype(auto) bom(E& e) { return e.siteBom(); }
  template <class E> static decltype(auto) units(E& e) { return e.siteUnits(); }
  template <class E> static decltype(auto) meshes(E& e) { return e.siteMeshes(); }
  template <class E> static decltype(auto) materials(E& e) { return e.siteMaterials(); }
  template <class E> static decltype(auto) materialTab(E& e) { return e.siteMaterialTab(); }
};

// The entity of a mix-in, checked open for read or for write.
template <class Entity, class Mixin>
const Entity& kvnSiteForRead(const Mixin& mixin)
{
  const Entity& entity = static_cast<const Entity&>(mixin);
  entity.assertReadEnabled();
  return entity;
}
template <class Entity, class Mixin>
Entity& kvnSiteForWrite(Mixin& mixin)
{
  Entity& entity = static_cast<Entity&>(mixin);
  entity.assertWriteEnabled();
  return entity;
}

#endif
