#ifndef KVN_IFC_TYPES_TREE_H
#define KVN_IFC_TYPES_TREE_H

// Representation trees read from a loaded IFC model: every element grouped
// by schema domain and class with typed elements under their type objects,
// every type object grouped by class, and the property sets, material,
// relations and type object of one node, each under a group node of its own.
// Nodes are filled first, then given their parent, then appended to it.
#include "kvnBimRepresentationTree.h"

#include "OdDAIModel.h"

#include <memory>
#include <unordered_map>

namespace kvn
{
namespace ifc
{
typedef std::shared_ptr<model::RepresentationNode> RepresentationNodePtr;

// The node's child of that group kind, or a new one appended as its last
// child; empty for an empty node. The flag is not used.
RepresentationNodePtr makePropsNodeIfAny(RepresentationNodePtr node, bool flag);
RepresentationNodePtr makeInversesNodeIfAny(RepresentationNodePtr node, bool flag);
RepresentationNodePtr makeMaterialsNodeIfAny(RepresentationNodePtr node, bool flag);
RepresentationNodePtr makeTypedByNodeIfAny(RepresentationNodePtr node, bool flag);

// Below `parent`: a domains node (named `domainsName`, else "domains"), a
// node per domain in byte order, a group per class in the order of its first
// element, untyped elements in it and typed ones under "typed" and their
// type object's node (which gets its sets, material and relations). Elements
// and type nodes take the drawing entity the map gives for the element.
// False, adding nothing, without a model, a parent or any IfcElement.
bool collectModelElements(OdSmartPtr<OdDAI::Model> model, RepresentationNodePtr parent, bool flag,
                          const OdString* domainsName, const std::unordered_map<OdDbStub*, OdDbStub*>* reprInstIds);
// Below `parent`: a "types" node with a group per type class and the type
// objects with their property sets. False without a model or a parent.
bool collectModelTypes(OdSmartPtr<OdDAI::Model> model, RepresentationNodePtr parent);

// Each false for an empty node or a null or erased instance.
bool collectPSetsAndQSets(RepresentationNodePtr node, bool flag);
bool collectMaterial(RepresentationNodePtr node, bool flag);
// Also false for an instance that is no IfcElement.
bool collectInverses(RepresentationNodePtr node, bool flag);
bool collectTypedBy(RepresentationNodePtr node, bool flag);
} // namespace ifc
} // namespace kvn

#endif
