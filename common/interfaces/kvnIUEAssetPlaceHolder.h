#ifndef KVN_IUE_ASSET_PLACEHOLDER_H
#define KVN_IUE_ASSET_PLACEHOLDER_H

// Entities that stand for an engine asset: the real-time viewer places the
// asset where the entity says and runs the entity's command on it.
#include "OdGeMatrix3d.h"

#include <QString>

class kvnIUEAssetPlaceHolder
{
public:
  virtual ~kvnIUEAssetPlaceHolder() = default;
  // The command the viewer runs on the placed asset.
  virtual QString getCommand() const = 0;
  // The name of the engine asset.
  virtual QString getAssetPath() const = 0;
  // Where the asset is placed, in drawing coordinates.
  virtual OdGeMatrix3d getAssetTransform() const = 0;
};

#endif
