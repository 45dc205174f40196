#ifndef KVN_MODIFY_OPTIONS_H
#define KVN_MODIFY_OPTIONS_H

// The options of "chamfer", "fillet", "trim"/"extend" and the group-create
// panel, kept between runs under the panel's settings prefix. A load reads
// each key with the field's current value as its default (a text that is
// not a number reads as 0), then puts a length or angle outside the panel's
// range back to its default and a method or form the command does not
// carry out back to 0. Without settings load and save change nothing and
// answer false.
#include "kvnGroupOptions.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdString.h"

#include <QString>

#include <utility>

class QSettings;

namespace kvn {
namespace drafttools {

// The accepted ranges of the lengths (the lower bound a double just above
// -1e-10) and of the chamfer angle in radians (up to pi + 1e-10).
constexpr double kMinLength = -9.999977795539508e-11;
constexpr double kMaxLength = 10000000.0;
constexpr double kMinAngle = -1e-10;
constexpr double kMaxAngle = 3.141592653689793;
inline bool isLengthInRange(double v) { return v >= kMinLength && v <= kMaxLength; }
inline bool isAngleInRange(double v) { return v >= kMinAngle && v <= kMaxAngle; }

namespace chamfer {
struct Options
{
  double length = 1.0;
  std::pair<double, double> lengths{1.0, 1.0};
  // Angle in radians, then the length along the first line.
  std::pair<double, double> angleAndLength{0.17453292519943295, 1.0};
  int method = 0; // 0 two lines (the only one carried out)
  int option = 0; // 0 two points, 1 length, 2 two lengths, 3 angle and length
  bool load(QSettings* settings);
  bool save(QSettings* settings) const;
  bool canPick() const { return method == 0 && option >= 0 && option <= 3; }
};
} // namespace chamfer

namespace fillet {
struct Options
{
  double radius = 1.0;
  int method = 0;
  bool doFlip = false;
  bool load(QSettings* settings);
  bool save(QSettings* settings) const;
  bool canPick() const { return method == 0; }
};
} // namespace fillet

namespace trim {
struct Options
{
  bool doBreak = false;
  int method = 0; // 0 point (the only one carried out)
  int option = 0; // 0 one point (the only one carried out)
  bool doInside = true; // shown and kept, not used
  bool load(QSettings* settings);
  bool save(QSettings* settings) const;
  bool canPick() const { return method == 0 && option == 0; }
};
} // namespace trim

// create::Options is the group command's record (kvnGroupOptions.h).

// The multi-insert flag of an entity's class (its class name as the group)
// or, without an entity, of a panel (its key prefix); the drawing reference
// is released.
void loadEntityTraits(OdDbDatabasePtr pDb, const OdDbEntity* entity, bool& multiInsert, const OdString& prefix);
void saveEntityTraits(OdDbDatabase* pDb, const OdDbEntity* entity, bool multiInsert, const OdString& prefix);

} // namespace drafttools
} // namespace kvn

#endif
