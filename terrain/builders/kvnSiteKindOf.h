#ifndef KVN_SITE_KIND_OF_H
#define KVN_SITE_KIND_OF_H

// What the kinds' records (kvnSiteKind) are made of: a record of a class, with
// its bill, and the providers most kinds fill the same way. Each kind's folder
// makes its own record with them.
#include "CObjectTerrainConstrain.h"
#include "CObjectsLegendManager.h"
#include "kvnSiteKinds.h"

#include "OdError.h"

#include <Standard_Failure.hxx>

namespace kvnSiteKindOf {

// The profiles of an object; Wanted says whether it shapes the terrain now.
// An object whose outline gives no profile is left out, not the terrain.
template <class T, bool (*Wanted)(const T*)>
bool profilesOf(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
  const T* typed = static_cast<const T*>(object);
  if (!Wanted(typed))
    return false;
  try {
    typed->getTerrainProfiles(constraint);
  } catch (const OdError&) {
    return false;
  } catch (const Standard_Failure&) {
    return false;
  }
  return constraint != nullptr;
}

// The outline itself comes first: the terrain is left out under it and meets it at its edge.
inline bool outlineFirst(std::shared_ptr<CObjectTerrainConstrain>& constraint)
{
  if (!constraint || !constraint->outline())
    return false;
  constraint->profiles()->pushFront(TPolyline::clone(*constraint->outline()));
  return true;
}

template <class T>
bool always(const T*) { return true; }

template <class T>
bool buildVersionOf(const OdDbObject* object, OdUInt32& version)
{
  version = static_cast<const T*>(object)->buildVersion();
  return true;
}

template <class T>
const CBillOfMaterials* bomOf(const OdDbObject* object)
{
  return &static_cast<const T*>(object)->getBOMForRead();
}

template <class T>
void legendOf(const OdDbObject* object, CObjectsLegendManager& legend, int representation)
{
  static_cast<const T*>(object)->addInLegend(legend, representation);
}

// A record of the class; with its bill when the export reads one.
template <class T>
kvnSiteKind kindOf()
{
  kvnSiteKind kind;
  kind.desc = &T::desc;
  return kind;
}

template <class T>
kvnSiteKind billedKindOf()
{
  kvnSiteKind kind = kindOf<T>();
  kind.bom = &bomOf<T>;
  return kind;
}

} // namespace kvnSiteKindOf

#endif
