/*
 * Reaches the bill of materials and unit transform by casting the mixin down to Entity and
 * following its m_filed. Entity must derive from the mixin, and m_filed must point to a record
 * before an accessor is called.
 */
#ifndef KVN_SITE_FILED_BOM_UNITS_H
#define KVN_SITE_FILED_BOM_UNITS_H

// The accessors of kvnSiteFiledBomUnitsOf, for the entity's source, where its
// filed record is complete:
//   template class kvnSiteFiledBomUnitsOf<Entity>;
#include "kvnSiteScaffold.h"

#include <type_traits>

// Self follows the constness of Mixin, so one body serves both const and non-const accessors.
template <class Entity>
template <class Mixin>
auto& kvnSiteFiledBomUnitsOf<Entity>::filed(Mixin& mixin)
{
  using Self = std::conditional_t<std::is_const<Mixin>::value, const Entity, Entity>;
  return *static_cast<Self&>(mixin).m_filed;
}

template <class E> CBillOfMaterials& kvnSiteFiledBomUnitsOf<E>::siteBom() { return filed(*this).bom; }
template <class E> const CBillOfMaterials& kvnSiteFiledBomUnitsOf<E>::siteBom() const { return filed(*this).bom; }
template <class E> kvnFieldEntityUnitTransform& kvnSiteFiledBomUnitsOf<E>::siteUnits() { return filed(*this).unitTransform; }
template <class E> const kvnFieldEntityUnitTransform& kvnSiteFiledBomUnitsOf<E>::siteUnits() const
{
  return filed(*this).unitTransform;
}

#endif
