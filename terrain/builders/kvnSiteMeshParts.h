#ifndef KVN_SITE_MESH_PARTS_H
#define KVN_SITE_MESH_PARTS_H

// A site object on Base whose parts are the faces of the meshes it keeps: a
// pick names the class sub-entity of its marker, a part is the point of its
// face (none for a marker its mesh does not hold), and no part moves or
// measures alone.
#include "kvnSiteMeshSubents.h"

template <class Base, class Entity>
using kvnSiteMeshPartsOn = kvnSiteMeshSubentsOn<Base, Entity, true>;

#endif
