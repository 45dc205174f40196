#ifndef KVN_FILL_RECORDS_H
#define KVN_FILL_RECORDS_H

// The records both fills share: the items they place, one placement per
// placed copy, and the copies counted per block name.
//
// Item record: Int32 version (1), Double distance, Double angle, Double
// density, Int8 orientation, Int8 distance mode, String name, a handle kept
// free (version > 0). Placement record: Int32 item index, handle of the
// reference, then (level >= 6) the block record's handle and 16 doubles of the
// transform, column by column. Lists inside a fill: a count (Int16, Int32 in
// the wide versions) and the records.
#include "CModifySplineInterface.h"

#include "OdDbObjectId.h"
#include "OdError.h"
#include "OdGeDoubleArray.h"
#include "OdGePoint3dArray.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdResult.h"
#include "OdString.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <array>
#include <cmath>
#include <vector>

class CObjectsLegendManager;
class OdDbDatabase;
class OdDbDwgFiler;
class OdDbObject;
class OdDbSpline;
class kvnFieldEntityUnitTransform;
class kvnDbXSpline;
template <class Params>
struct kvnSiteParameter;

enum LINEARFILL_ORIENTATION_TYPE
{
  kOrientFront = 0,
  kOrientRear = 1,
  kOrientRight = 2,
  kOrientLeft = 3,
  kOrientRandom = 4
};

enum LINEARFILL_DISTANCE_MODE
{
  kDistanceCenters = 0,
  kDistanceBounds = 1,
  kDistanceDensity = 2
};

QString orientationText(int orientation);
int orientationFromText(const QString& text);
QString distanceModeText(int mode);
int distanceModeFromText(const QString& text);

// Property names of the item rows on the fills' pages and panels.
namespace kvnFillRows {
constexpr const char* kDistance = "Distance";
constexpr const char* kAngle = "AbsAngle";
constexpr const char* kDensity = "PlantDensity";
constexpr const char* kDistanceMode = "DistanceMode";
constexpr const char* kOrientation = "OrientType";
constexpr const char* kBlock = "XBlockPRJ";
constexpr const char* kImage = "ElemImage";
constexpr const char* kAddElement = "AddElement";
constexpr const char* kRemoveElement = "RemoveElement";
constexpr const char* kElementGroup = "Element ";
} // namespace kvnFillRows

struct FillItem
{
  double distance = 10.0;
  double angle = 0.0;
  double density = 0.2;
  OdString name;
  OdInt32 orientation = kOrientFront;
  OdInt32 distanceMode = kDistanceCenters;

  static constexpr OdInt32 kVersion = 1;

  void convertUnits(const kvnFieldEntityUnitTransform& units);
  void dwgOut(OdDbDwgFiler* filer) const;
  // A record of a later version or cut short is refused with the item unchanged.
  OdResult dwgIn(OdDbDwgFiler* filer);
  bool operator==(const FillItem& other) const;
  bool operator!=(const FillItem& other) const { return !(*this == other); }
};

// The item's fields in their filed order after the version (kvnSiteParameterTable.h):
// the name and the free handle are filed by the record at their rows; page
// rows keyed as kvnFillRows names them, the distance, density and distance
// mode optional; the dictionary's "Elements" groups hold the published rows.
const std::array<kvnSiteParameter<FillItem>, 7>& fillItemRows();

struct FillPlacement
{
  OdInt32 itemIndex = 0;
  OdDbObjectId blockReferenceId;
  OdDbObjectId blockRecordId;
  OdGeMatrix3d transform;

  void dwgOut(OdDbDwgFiler* filer) const;
  // Below level 6 the block record stays null and the transform the identity.
  void dwgIn(OdDbDwgFiler* filer, int level);
};

typedef std::vector<FillItem> FillItemList;
typedef std::vector<FillPlacement> FillPlacementList;
// Copies per block name in the last build, in ascending order of the name.
typedef QMap<QString, int> FillPlacedCounts;

// A copy's turn about z from the base direction as its item's orientation
// says (random: a whole degree drawn anew each time).
double orientedTurn(double base, OdInt32 orientation);

// The rotation of the last turn asked, made again only when the turn changes
// (in a row or along a straight piece the copies keep their turn).
class FillTurn
{
public:
  const OdGeMatrix3d& rotation(double turn)
  {
    if (!(m_turn == turn)) {
      m_turn = turn;
      m_rotation = OdGeMatrix3d::rotation(turn, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin);
    }
    return m_rotation;
  }

private:
  double m_turn = std::nan("");
  OdGeMatrix3d m_rotation;
};

// The defaults of a new item in the drawing's unit: 10 m, 0.2 per square metre.
void resetFillItem(FillItem& item, OdDbDatabase* pDb);
// The block table record of the item's block in the drawing; null when none.
OdDbObjectId resolveFillItemBlock(const FillItem& item, OdDbDatabase* pDb);

// One lookup of the drawing's blocks for a whole build.
class FillBlockResolver
{
public:
  explicit FillBlockResolver(OdDbDatabase* pDb);
  // A lookup of blocks given by name (benchmarks, tests).
  explicit FillBlockResolver(const QMap<QString, OdDbObjectId>& blocks) : m_blocks(blocks) {}
  OdDbObjectId blockOf(const FillItem& item) const;

private:
  QMap<QString, OdDbObjectId> m_blocks;
};

// The lists as a fill files them; wide counts are 32-bit.
void writeFillItems(OdDbDwgFiler* filer, const FillItemList& items, bool wide);
OdResult readFillItems(OdDbDwgFiler* filer, FillItemList& items, bool wide);
void writeFillPlacements(OdDbDwgFiler* filer, const FillPlacementList& placements, bool wide);
OdResult readFillPlacements(OdDbDwgFiler* filer, FillPlacementList& placements, bool wide, int level);
void writeFillPlacedCounts(OdDbDwgFiler* filer, const FillPlacedCounts& counts, bool wide);
OdResult readFillPlacedCounts(OdDbDwgFiler* filer, FillPlacedCounts& counts, bool wide);
// Whether the lists fit the 16-bit counts of the ordinary versions.
bool fillCountsFitNarrow(size_t items, size_t placements, const FillPlacedCounts& counts);

// The "Elements" value of a parameters dictionary: eight values per item.
QVariantList fillItemsToElements(const FillItemList& items, OdDbDatabase* pDb);
// The items a dictionary list names, each block brought in from the content
// library by its path. Lists of a wrong length give no items; a group
// without its leading 7 ends the reading. Paths that leave the library are
// refused; refusals and failed imports are told on the console, one line
// per item. With tryProject a block of the project's is taken before the
// library's; stopped tells whether a group without its 7 ended the list.
FillItemList fillItemsFromElements(const QVariantList& elements, OdDbDatabase* pDb, bool tryProject = false,
                                   bool* stopped = nullptr);
// The full path of a content path inside the library root; empty when the
// path is absolute, holds "..", a drive letter or a backslash, or leads
// outside the root.
QString confinedContentPath(const QString& libraryRoot, const QString& contentPath);

// The placements' references that are valid, not erased and open for write are erased; the list is emptied.
void eraseFillPlacements(FillPlacementList& placements);
// Brings the placements in line with the new list, by index: references
// reused, moved and re-pointed only when they differ, new ones appended to
// space, the surplus erased from the end; the copies counted per block.
void reconcileFillPlacements(FillPlacementList& placements, const FillPlacementList& target,
                             OdDbDatabase* pDb, const OdDbObjectId& spaceId, FillPlacedCounts& counts);
// The block that receives a fill's new copies: its owner, or for a fill
// without one the drawing's current space (model space while a layout's
// viewport is active).
OdDbObjectId fillTargetSpace(OdDbDatabase* pDb, const OdDbObjectId& ownerId);
// Copies the placements' references into the blocks that own them; on a
// failure every id not yet replaced is cleared and the answer is false.
bool duplicateFillPlacements(FillPlacementList& placements);
// Sets each live copy's Z from the main terrain, when there is one.
void dropFillPlacementsOnTerrain(const FillPlacementList& placements, OdDbDatabase* pDb);

// The spline's NURBS data as a fill last saw it: a difference at close
// means its outline or guide was edited.
class FillSplineSnapshot
{
public:
  void take(const OdDbSpline* spline);
  bool differs(const OdDbSpline* spline) const;

private:
  OdGePoint3dArray m_points;
  OdGeDoubleArray m_knots;
  OdGeDoubleArray m_weights;
};

// Whether a fill that closes may lay itself out again: modified, open for
// write, in a drawing that is not loading, not undone, ids not in flux.
bool fillMayRebuildAtClose(const OdDbObject* fill);
// The spline part of a fill's record; an error it throws is answered as a result.
OdResult readFillSplineFields(kvnDbXSpline* fill, OdDbDwgFiler* filer);
// A read of a fill's record, an error it throws answered as a result.
template <class Read>
OdResult readFillGuarded(Read&& read)
{
  try
  {
    return read();
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
}
// The version word of a fill's record: -version, then a count (Int16, Int32
// in the wide version). A word >= 0 is the count itself, of version 0; a
// version above the wide one is refused.
void writeFillVersionWord(OdDbDwgFiler* filer, int version, int wideVersion, OdInt32 count);
OdResult readFillVersionWord(OdDbDwgFiler* filer, int wideVersion, int& version, OdInt32& count);
// The draped outline or guide (v >= 1) and the unit transform (v >= 2; an
// older record takes the units of pDb, else of the filer's drawing).
void writeFillPathAndUnits(OdDbDwgFiler* filer, const CModifySplineInterface::PathData& path,
                           const kvnFieldEntityUnitTransform& units);
OdResult readFillPathAndUnits(OdDbDwgFiler* filer, int version, OdDbDatabase* pDb,
                              CModifySplineInterface::PathData& path, kvnFieldEntityUnitTransform& units);
// Transforms the copies with their fill, except those the running command
// transforms itself (the console's working selection set).
void transformFillPlacements(const FillPlacementList& placements, const OdGeMatrix3d& xform);
// Counts each copy of a library block under "Plant", with the block record
// of its instance for the representation.
void addFillPlacementsToLegend(const FillPlacementList& placements, CObjectsLegendManager& legend, int representation);

// Most positions one layout may make.
constexpr double kMaxFillPositions = 1.0e6;
// Tells the console a layout was refused for its size.
void reportFillLayoutTooLarge(const QString& fillKind, double positions);

#endif
