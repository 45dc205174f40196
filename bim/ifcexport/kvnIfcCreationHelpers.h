#ifndef KVN_IFC_CREATION_HELPERS_H
#define KVN_IFC_CREATION_HELPERS_H

// The IFC export makes each new entity instance through these: a new
// instance of exactly the class, already part of the model, never null. A
// creation that gives nothing raises OdError(eNullEntityPointer); errors of
// the creation itself pass through. Nothing else is set on the instance.
//
//   OdIfc4x3_rc4::IfcWallPtr wall = createIfcWall(model);
//   const OdDAIObjectId id = wall->id();
#include "kvnBimRepresentationTree.h"

#include "OdIfc4x3_rc4.h"

#define KVN_IFC_CREATION_HELPER(Class)                                                             \
  inline OdSmartPtr<OdIfc4x3_rc4::Class> create##Class(OdDAI::Model* model)                         \
  {                                                                                                \
    return kvn::ifc::createIfc4x3Instance<OdIfc4x3_rc4::Class>(model);                             \
  }
KVN_IFC_CREATION_HELPER(IfcApplication)
KVN_IFC_CREATION_HELPER(IfcAxis2Placement3D)
KVN_IFC_CREATION_HELPER(IfcBuilding)
KVN_IFC_CREATION_HELPER(IfcBuildingStorey)
KVN_IFC_CREATION_HELPER(IfcGeometricRepresentationContext)
KVN_IFC_CREATION_HELPER(IfcGeometricRepresentationSubContext)
KVN_IFC_CREATION_HELPER(IfcOrganization)
KVN_IFC_CREATION_HELPER(IfcOwnerHistory)
KVN_IFC_CREATION_HELPER(IfcPerson)
KVN_IFC_CREATION_HELPER(IfcPersonAndOrganization)
KVN_IFC_CREATION_HELPER(IfcPostalAddress)
KVN_IFC_CREATION_HELPER(IfcProductDefinitionShape)
KVN_IFC_CREATION_HELPER(IfcProject)
KVN_IFC_CREATION_HELPER(IfcRelAggregates)
KVN_IFC_CREATION_HELPER(IfcRelContainedInSpatialStructure)
KVN_IFC_CREATION_HELPER(IfcShapeRepresentation)
KVN_IFC_CREATION_HELPER(IfcSite)
KVN_IFC_CREATION_HELPER(IfcWall)
#undef KVN_IFC_CREATION_HELPER

#endif
