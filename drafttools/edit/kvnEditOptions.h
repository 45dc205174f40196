#ifndef KVN_EDIT_OPTIONS_H
#define KVN_EDIT_OPTIONS_H

// The options records of the edit commands, kept between runs in the
// application settings under "<key root>/<name>". Each load reads every key
// with the field's current value as its default and clamps what it read;
// with no settings it changes nothing and answers false.
#include "OdGePoint3d.h"
#include "OdString.h"

class QSettings;

namespace kvn {
namespace drafttools {

// The key roots of the five panels (makeDialogKeyPrefix of their names).
OdString copyKeyRoot();
OdString mirrorKeyRoot();
OdString rotateKeyRoot();
OdString scaleKeyRoot();
OdString wipeoutKeyRoot();

struct CopyOptions
{
  // A first copy is one copy at the second point.
  int doCopyBy = 1; // 0 "Fit", 1 "Multiple"
  unsigned copiesCount = 1;
  bool load(QSettings* settings);
  // Written by the command after a committed pass.
  bool save(QSettings* settings) const;
};

struct MirrorOptions
{
  int doMirrorBy = 1; // 0 "Two Points", 1-3 "One Point On X/Y/Z"
  bool doDeleteOriginal = false;
  bool load(QSettings* settings);
  bool save(QSettings* settings) const;
};

struct RotateOptions
{
  // A first rotation turns the selection itself.
  int doRotateBy = 2; // 0 "Fit", 1 "Multiple", 2 "Move"
  unsigned copiesCount = 3;
  bool doFlip = false;
  bool load(QSettings* settings);
  bool save(QSettings* settings) const;
};

struct ScaleOptions
{
  // A first scale changes the selection itself.
  bool doCopy = false;
  int doScaleBy = 0; // 0 "3 Factors", 1 "2 Fences", 2 "2 Points"; another stored value loads as 0
  double scale[3] = {2.0, 2.0, 2.0};
  OdGePoint3d scaleOrigin; // set by the tracker, not stored
  bool doScaleX = true, doScaleY = true, doScaleZ = true;
  bool load(QSettings* settings);
  bool save(QSettings* settings) const;
};

struct WipeoutOptions
{
  int doWipoutBy = 2; // 0 "By selection", 1 "By rects", 2 "By curve"
  double maxAngularDeflection = 5.0 * 3.14159265358979323846 / 180.0; // radians
  bool doEraseSelectedEntities = true;
  bool load(QSettings* settings);
  bool save(QSettings* settings) const;
};

// "Fit" asks for at least 3 (the source counts as one), "Multiple" for at
// least 1; never more than 1000.
unsigned clampCopiesCount(int mode, unsigned count);

// Three values under key + ".sx", ".sy", ".sz".
void loadScale3d(double values[3], const QString& key, QSettings* settings);
void saveScale3d(const double values[3], const QString& key, QSettings* settings);

} // namespace drafttools
} // namespace kvn

#endif
