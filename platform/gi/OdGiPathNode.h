#ifndef OD_GI_PATH_NODE_H
#define OD_GI_PATH_NODE_H

// One link of the chain from the top drawable down to a nested one, as
// selection hands it over: each node names its drawable and its marker.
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
  virtual OdGsMarker selectionMarker() const = 0;
};

#endif
