#ifndef KVN_LAWN_ROLL_SHEET_H
#define KVN_LAWN_ROLL_SHEET_H
// The roll sheet of a lawn layout: every roll drawn as a rectangle beside
// the contour, with its pieces, cut lines, measures, roll number and used
// length, and the labels of the pieces inside the contour. Made once per
// contour and dropped after build.
#include "kvnDbLawn.h"
#include "kvnOcFaceItem.h"

#include "OdDbCurve.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"

#include <cstdint>
#include <utility>
#include <vector>

class kvnLawnRollSheet
{
public:
  struct Settings
  {
    OdGePoint3d origin;
    double rollLength = 25.0;
    double rollWidth = 2.5;
    double extraLength = 0.0;
    double rowSpacing = 2.0;
    OdInt32 rowsPerColumn = 10;
    OdInt32 unit = 0;
    OdGeMatrix3d drawingMatrix;
    OdInt32 flag = 0;
    double textSize = 0.3;
    double gapLabelMinimum = 0.1;
    // Drawn length over true length of the rolls (1: true size); the texts
    // keep textSize and tell true lengths.
    double scale = 1.0;
  };
  struct Results
  {
    OdInt32 countRolls = 0;
    double piecesPerimeter = 0.0;
    std::list<kvnDbLawn::Roll> rolls;
  };
  typedef std::vector<std::pair<double, double>> Intervals;

  kvnLawnRollSheet(std::vector<kvnOcFaceItem> items, OdDbDatabase* database, const Settings& settings);

  // Labels the pieces, draws the rolls in order and moves the results out:
  // entities, faces, labels and cut lines replace the caller's.
  bool build(const std::vector<std::vector<uint64_t>>& rollAssignment, OdArray<OdDbEntityPtr>& entities,
             std::vector<TopoDS_Face>& faces, OdArray<kvnDbLawn::Label>& labels,
             std::list<kvnDbLawn::Segment>& cutLines, Results& results);

  void labelPieces();
  void drawRoll(const std::vector<uint64_t>& indices);
  // The rectangle of roll number rollCount.
  OdGeExtents3d rollRect() const;
  // From the top of one roll rectangle to the top of the next below.
  double rowPitch() const;
  // What the sheet of that many rolls covers with its texts.
  OdGeExtents3d sheetExtents(OdInt32 rolls) const;
  OdSmartPtr<OdDbCurve> rollOutline(const OdGeExtents3d& rect) const;
  void addLabel(const OdString& text, const OdGePoint3d& position, const OdGeVector3d& direction, OdInt32 flag,
                OdInt32 alignment);
  // The parts of [a, b] that no interval covers, split at the cuts inside.
  static Intervals uncoveredGaps(const Intervals& covered, double a, double b, const std::vector<double>& cuts);
  // Unites the interval with those it overlaps or touches; sorted, disjoint.
  static void mergeInterval(Intervals& list, double from, double to);

  const std::vector<kvnOcFaceItem>& items() const { return m_items; }
  OdInt32 rollCount() const { return m_rollCount; }

private:
  OdString pieceLabel(const kvnOcFaceItem& item) const;

  std::vector<kvnOcFaceItem> m_items;
  OdDbDatabase* m_database;
  Settings m_settings;
  OdArray<OdDbEntityPtr> m_entities;
  std::vector<TopoDS_Face> m_faces;
  OdArray<kvnDbLawn::Label> m_labels;
  std::list<kvnDbLawn::Segment> m_cutLines;
  std::list<kvnDbLawn::Roll> m_rollRecords;
  OdInt32 m_rollCount = 0;
  double m_piecesPerimeter = 0.0;
};

#endif
