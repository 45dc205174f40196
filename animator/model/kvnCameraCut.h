#ifndef KVN_CAMERA_CUT_H
#define KVN_CAMERA_CUT_H

// One clip of an animation's production list: which camera track plays,
// from when to when, into which named view, and its output settings.
#include "OdDbObjectId.h"
#include "OdSharedPtr.h"

#include <QString>

class kvnAnimationTrack;

struct kvnCameraCut
{
  QString clipName;
  OdDbObjectId cameraViewId;
  OdSharedPtr<kvnAnimationTrack> cameraTrack;
  qint32 startMs = 0;
  qint32 endMs = 0;
  bool isImage = false;
  double fps = 24.0;
  qint32 imageWidth = 1920;
  qint32 imageHeight = 1080;
  qint32 maxIterations = 50;
  qint32 encoding = 1;
  qint32 outputFormat = 4;
  qint32 quality = 1;
  bool enablePathTracing = false;

  // The settings keys of the production folder of every cut and of the
  // removal of frame images after encoding.
  static const char* const kProductionPathKey;
  static const char* const kProductionDeleteImagesKey;

  // The folder of the cut's output files: the production folder setting, else
  // the pictures folder for a still image and the videos folder otherwise.
  // Read at every call.
  QString outputFolder() const;
  // The absolute path of a frame's image: "<folder>/<base>/<base>_<n>.<ext>"
  // with the base the camera track's name and the clip name made file-name
  // safe; for -1 or a still image "<folder>/<base>.<ext>" (the image or video).
  QString framePath(int frameNumber) const;
  // The extension of the cut's single output file by its format ("avi" for an unknown one).
  QString outputExtension() const;
};

#endif
