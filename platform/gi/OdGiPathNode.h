#ifndef OD_GI_PATH_NODE_H
#define OD_GI_PATH_NODE_H

// One link of the chain from the top drawable down to a nested one, as
// selection hands it over: each node names its drawable and its marker.
#include "OdGeMatrix3d.h"
#include "OdGi.h"

class OdGiDrawable;

class OdGiPathNode
{
public:
  virtual ~OdGiPathNode() = default;
  // The node of the drawable this one is nested in; null at the top.
  virtual const OdGiPathNode* parent() const = 0;
  // The id of a persistent drawable; null for a transient one.
  virtual OdDbStub* persistentDrawableId() const = 0;
  // The drawable itself when it is transient (or known); may be null for persistent ones.
  virtual const OdGiDrawable* transientDrawable() const = 0;
  // The transform from the coordinates the node's drawable drew in to world
  // coordinates (the block transforms above it); null when the node does not
  // know it. Nodes that cannot answer at all throw OdError(eNotApplicable).
  virtual const OdGeMatrix3d* modelToWorldTransform() const { return nullptr; }
  virtual OdGsMarker selectionMarker() const = 0;
};

// The path of a persistent top-level drawable without a marker, as
// highlighting by id hands it over.
class OdGiTopPathNode : public OdGiPathNode
{
public:
  explicit OdGiTopPathNode(OdDbStub* id) : m_id(id) {}
  const OdGiPathNode* parent() const override { return nullptr; }
  OdDbStub* persistentDrawableId() const override { return m_id; }
  const OdGiDrawable* transientDrawable() const override { return nullptr; }
  OdGsMarker selectionMarker() const override { return kNullSubentIndex; }

private:
  OdDbStub* m_id;
};

#endif
