#ifndef KVN_IMAGE_INSERT_COMMAND_H
#define KVN_IMAGE_INSERT_COMMAND_H

// "imageinsert": a raster image placed at its real size. The size comes
// from a world file beside the image (then one point places it) or from the
// image's resolution (then a second point sets the width, the height
// following the pixel ratio). A blue outline follows the cursor and the tool
// panel shows and edits the options below. The chosen file is copied into
// the project's Images folder when the image is placed.
#include "ConfigurablePropBase.h"
#include "kvnOdDbSplineStaticEx.h"

#include "OdEdInputTracker.h"
#include "OdGePoint3dArray.h"
#include "OdGiDrawable.h"
#include "OdStaticRxObject.h"

#include <QString>

class OdDbDatabase;
class OdGsView;

// The options of the command, kept for the process.
struct kvnImageInsertOptions
{
  OdString PathFile;
  OdInt32 PixelSizeX = 0;
  OdInt32 PixelSizeY = 0;
  double RealSizeX = 0.0;
  double RealSizeY = 0.0;
  double Rotation = 0.0;  // radians, about Z through the insertion point
};
kvnImageInsertOptions& imageInsertOptions();
kvnOdDbSplineStaticEx::ToolBarInsertMode& imageInsertMode();

class AdvImageRectDrawable : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  OdGsView* view = nullptr;
  OdGePoint3dArray points;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0x101; }
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw*) const override {}
};

class PlaceImageTracker : public OdEdPointTracker
{
public:
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  // First point: the corner; second: the width (the height by the pixel ratio).
  void setValue(const OdGePoint3d& p) override;

  void reset(AdvImageRectDrawable* drawable);
  // Pixel counts and sizes from PathFile; a world file beside it sets the
  // size and the georeferenced flag, whose absence clears the flag. note
  // tells why a world file was ignored or the image cannot be read.
  void reloadImage();
  void updateOutline();

  QString loadedPath;
  AdvImageRectDrawable* drawable = nullptr;
  double cornerX = 0.0, cornerY = 0.0;
  double width = 1.0, height = 1.0;
  bool pickingFirstPoint = true;
  bool georeferenced = false;
  QString note;
};
PlaceImageTracker& placeImageTracker();

// The tool panel's callbacks ("IMGINSERT_" and the option's name).
bool imageInsertValues(OdPropContext& root, OdDbDatabase* pDb);
bool setImageInsertValue(const OdString& name, const OdString& value, OdPropSource::Action_t& action,
                         OdDbDatabase* pDb);

#endif
