/*
 * Splits the preview managers into two families by where their input comes from. The cursor family
 * overrides update and works from the moving point. The hover family leaves update to
 * kvnHLHoverDrawableManager, which picks the entity under the cursor, derives a side and a tangent
 * there and passes them on to updateHover. In both, the inputs a command has already fixed enter
 * through the constructor and stay in fields, and m_drawable holds the object that drawable() and
 * preview() hand out. The classes declared here have no setters, so a change of fixed inputs means
 * building a new manager.
 */
#ifndef KVN_HL_DRAWABLE_MANAGERS_H
#define KVN_HL_DRAWABLE_MANAGERS_H

// The preview drawable managers of the help-line commands: each recomputes,
// at every cursor point, what its command would create there, from the
// command's fixed inputs, the view model's options and, for the hover
// managers, the entity under the cursor, and rewrites one preview drawable.
// They create nothing in the drawing.
#include "kvnHLDrawableManager.h"
#include "kvnHLDrawables.h"
#include "kvnHLHover.h"
#include "kvnHLRecords.h"

#include "OdDbDatabase.h"

#include <optional>

namespace HL {

class kvnIHLViewModel;

// The preview drawable as the view model's options make it: line mode
// LineType, the preview linetype, linetype scale 0.03, empty lists.
kvnHLLinearSetDrawableBasePtr createPreviewDrawable(kvnIHLViewModel* viewModel);

// Base of the managers that use the cursor only.
class kvnHLCursorDrawableManager : public IkvnHLLinearDrawableManager
{
public:
  explicit kvnHLCursorDrawableManager(kvnIHLViewModel* viewModel);
  // Lends the pointer without giving up ownership: m_drawable keeps the reference, so a caller
  // that may outlive the manager needs a smart pointer of its own.
  OdGiDrawable* drawable() override { return m_drawable.get(); }
  // The same object as drawable() under its concrete type, which opens the line and arc records
  // and the line mode. The const covers the manager only; the records can still be changed through
  // the result.
  kvnHLLinearSetDrawableBase* preview() const { return m_drawable.get(); }

protected:
  // Not owned and not deleted by this class, so the view model has to outlive the manager.
  kvnIHLViewModel* m_viewModel;
  kvnHLLinearSetDrawableBasePtr m_drawable;
};

// Base of the hover members: one preview drawable of the standard make.
class kvnHLHoverPreviewManager : public kvnHLHoverDrawableManager
{
public:
  // The hover base is constructed first and throws OdEdCancel when the database is null or has no
  // graphics view, so neither this class nor one derived from it exists without a view to pick in.
  kvnHLHoverPreviewManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db);
  OdGiDrawable* drawable() override { return m_drawable.get(); }
  kvnHLLinearSetDrawableBase* preview() const { return m_drawable.get(); }

protected:
  // A virtual call from the hover base's constructor could not reach this override, because the
  // derived part does not exist yet at that time. The drawable therefore has to be made in this
  // class's own constructor or later.
  void createDrawable() override;
  kvnHLLinearSetDrawableBasePtr m_drawable;
};

// Base of the hover managers over the lines picked before.
class kvnHLHoverOverLines : public kvnHLHoverPreviewManager
{
public:
  kvnHLHoverOverLines(kvnIHLViewModel* viewModel, OdDbDatabasePtr db, const HLLineList& lines)
    : kvnHLHoverPreviewManager(viewModel, db), m_lines(lines)
  {
  }

protected:
  // Protected rather than private, so that a derived updateHover can combine these lines with the
  // entity hovered at the moment.
  HLLineList m_lines;
};

// Base of the hover managers through the two points picked before.
class kvnHLHoverThrough2Points : public kvnHLHoverPreviewManager
{
public:
  kvnHLHoverThrough2Points(kvnIHLViewModel* viewModel, OdDbDatabasePtr db, const OdGePoint3d& a,
                           const OdGePoint3d& b)
    : kvnHLHoverPreviewManager(viewModel, db), m_a(a), m_b(b)
  {
  }

protected:
  // Kept in the order given. Nothing here checks that the two points differ, so a coinciding pair
  // reaches updateHover as it is.
  OdGePoint3d m_a, m_b;
};

class kvnHLLinearDrawableManager : public kvnHLCursorDrawableManager
{
public:
  explicit kvnHLLinearDrawableManager(kvnIHLViewModel* viewModel) : kvnHLCursorDrawableManager(viewModel) {}
  // The class adds no fields of its own, so whatever the preview needs beyond the point has to
  // come through m_viewModel.
  void update(const OdGePoint3d& point) override;
};

class kvnHLPerpendicularDrawableManager : public kvnHLHoverPreviewManager
{
public:
  using kvnHLHoverPreviewManager::kvnHLHoverPreviewManager;

protected:
  // The hover base passes, in this order, the curvature centre, the cursor point, the side vector
  // and the tangent. With nothing hovered they are a default centre, the point, the X axis and the
  // Y axis, so the vectors alone do not show that an entity was found; m_hovered does.
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;
};

class kvnHLPerpendicularDEDrawableManager : public kvnHLHoverPreviewManager
{
public:
  kvnHLPerpendicularDEDrawableManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db, bool divide)
    : kvnHLHoverPreviewManager(viewModel, db), m_divide(divide)
  {
  }

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;

private:
  // Fixed for the life of the manager; switching it takes a new manager.
  bool m_divide;
};

class kvnHLParallelDrawableManager : public kvnHLHoverPreviewManager
{
public:
  // The two flags stand side by side and have the same type, so swapping them at a call compiles
  // without a word. Check their order against this list.
  kvnHLParallelDrawableManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db, bool arcMode, bool lineRule)
    : kvnHLHoverPreviewManager(viewModel, db), m_arcMode(arcMode), m_lineRule(lineRule)
  {
  }

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;

private:
  bool m_arcMode, m_lineRule;
};

class kvnHLCircleDSDrawableManager : public kvnHLCursorDrawableManager
{
public:
  // The radius is stored unchecked. The drawable leaves out arcs with a radius below 0.0001, so a
  // value of 0 put into an arc record shows nothing.
  kvnHLCircleDSDrawableManager(kvnIHLViewModel* viewModel, const OdGePoint3d& centre, const OdGeVector3d& normal,
                               double radius)
    : kvnHLCursorDrawableManager(viewModel), m_centre(centre), m_normal(normal), m_radius(radius)
  {
  }
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_centre;
  OdGeVector3d m_normal;
  double m_radius;
};

class kvnHLCreateCircleDrawableManager : public kvnHLCursorDrawableManager
{
public:
  kvnHLCreateCircleDrawableManager(kvnIHLViewModel* viewModel, const OdGePoint3d& point, const OdGeVector3d& normal,
                                   bool valueGiven)
    : kvnHLCursorDrawableManager(viewModel), m_point(point), m_normal(normal), m_valueGiven(valueGiven)
  {
  }
  // Two points are in play here: the parameter is the moving cursor, while m_point is the one
  // fixed at construction. Mixing them up still compiles.
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_point;
  OdGeVector3d m_normal;
  bool m_valueGiven;
};

class kvnHLCircleBy3PointsDrawableManager : public kvnHLCursorDrawableManager
{
public:
  kvnHLCircleBy3PointsDrawableManager(kvnIHLViewModel* viewModel, const OdGePoint3d& a, const OdGePoint3d& b)
    : kvnHLCursorDrawableManager(viewModel), m_a(a), m_b(b)
  {
  }
  // The cursor supplies the third point and m_a and m_b the other two. The three can fall on one
  // line while the cursor moves, a position in which no circle passes through them.
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_a, m_b;
};

class kvnHLCircleBy2PointsAndTangentDrawableManager : public kvnHLHoverThrough2Points
{
public:
  using kvnHLHoverThrough2Points::kvnHLHoverThrough2Points;

protected:
  // Reads m_a and m_b from the base; the hovered entity is the third input and may be absent, in
  // which case m_hovered is null.
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;
};

class kvnHLCircleBy2PointsAndRadiusDrawableManager : public kvnHLHoverThrough2Points
{
public:
  using kvnHLHoverThrough2Points::kvnHLHoverThrough2Points;

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;
};

class kvnHLCircleBy1PointsAndRadiusDrawableManager : public kvnHLHoverPreviewManager
{
public:
  // The point and the normal are known before the hover starts, so just the entity changes from
  // one cursor position to the next.
  kvnHLCircleBy1PointsAndRadiusDrawableManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db,
                                               const OdGePoint3d& point, const OdGeVector3d& normal)
    : kvnHLHoverPreviewManager(viewModel, db), m_point(point), m_normal(normal)
  {
  }

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;

private:
  OdGePoint3d m_point;
  OdGeVector3d m_normal;
};

class kvnHLCircleBy2TangentLinesAndRadiusDrawableManager : public kvnHLHoverPreviewManager
{
public:
  kvnHLCircleBy2TangentLinesAndRadiusDrawableManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db,
                                                     const HLLineList& lines, const HLCircleList& circles)
    : kvnHLHoverPreviewManager(viewModel, db), m_lines(lines), m_circles(circles)
  {
  }
  // Refers to the manager's own list, not to the one given to the constructor. A caller that needs
  // the lines after the manager is gone has to copy them.
  const HLLineList& chosenLines() const { return m_lines; }
  // Bound to the manager's lifetime in the same way as chosenLines().
  const HLCircleList& chosenCircles() const { return m_circles; }

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;

private:
  HLLineList m_lines;
  HLCircleList m_circles;
};

class kvnHLCircleBy3TangentDrawableManager : public kvnHLHoverOverLines
{
public:
  using kvnHLHoverOverLines::kvnHLHoverOverLines;

protected:
  // Works on m_lines from the base together with the entity under the cursor, which changes with
  // each update.
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;
};

class kvnHLCircleBy2TangentAndPointDrawableManager : public kvnHLHoverOverLines
{
public:
  using kvnHLHoverOverLines::kvnHLHoverOverLines;

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;
};

class kvnHLCircleDrawableManager : public kvnHLCursorDrawableManager
{
public:
  kvnHLCircleDrawableManager(kvnIHLViewModel* viewModel, const OdGePoint3d& centre, const OdGeVector3d& normal,
                             bool multiple)
    : kvnHLCursorDrawableManager(viewModel), m_centre(centre), m_normal(normal), m_multiple(multiple)
  {
  }
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_centre;
  OdGeVector3d m_normal;
  // Set once per manager, unlike options read through the view model, which can change between two
  // cursor points.
  bool m_multiple;
};

class kvnHLLineDrawableManager : public kvnHLCursorDrawableManager
{
public:
  kvnHLLineDrawableManager(kvnIHLViewModel* viewModel, const OdGeVector3d& direction,
                           const OdGeVector3d& offsetDirection, bool multiple, std::optional<OdInt32> fixedLineMode)
    : kvnHLCursorDrawableManager(viewModel), m_direction(direction), m_offset(offsetDirection),
      m_multiple(multiple), m_fixedLineMode(fixedLineMode)
  {
  }
  void update(const OdGePoint3d& point) override;

private:
  OdGeVector3d m_direction, m_offset;
  bool m_multiple;
  // An empty optional means that no mode was fixed, which differs from a stored 0: the drawable
  // takes 0 as unbounded lines. Test for presence, not for a non-zero value.
  std::optional<OdInt32> m_fixedLineMode;
};

class kvnHLLineDSDrawableManager : public kvnHLCursorDrawableManager
{
public:
  kvnHLLineDSDrawableManager(kvnIHLViewModel* viewModel, const OdGeVector3d& direction, const OdGePoint3d& start,
                             std::optional<OdInt32> fixedLineMode)
    : kvnHLCursorDrawableManager(viewModel), m_direction(direction), m_start(start), m_fixedLineMode(fixedLineMode)
  {
  }
  // Receives the moving point, while m_start stays where the constructor put it.
  void update(const OdGePoint3d& point) override;

private:
  OdGeVector3d m_direction;
  OdGePoint3d m_start;
  std::optional<OdInt32> m_fixedLineMode;
};

class kvnHLOverDrawableManager : public kvnHLHoverPreviewManager
{
public:
  using kvnHLHoverPreviewManager::kvnHLHoverPreviewManager;

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;
};

class kvnHLTangentDrawableManager : public kvnHLCursorDrawableManager
{
public:
  kvnHLTangentDrawableManager(kvnIHLViewModel* viewModel, const HLArcData& arc)
    : kvnHLCursorDrawableManager(viewModel), m_arc(arc)
  {
  }
  void update(const OdGePoint3d& point) override;

private:
  // Held as a member of its own, so the preview does not need the arc to be picked again as the
  // cursor moves.
  HLArcData m_arc;
};

class kvnHLAngleDrawableManager : public kvnHLHoverPreviewManager
{
public:
  kvnHLAngleDrawableManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db, const OdGeVector3d& normal)
    : kvnHLHoverPreviewManager(viewModel, db), m_normal(normal)
  {
  }

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;

private:
  // Given by the command rather than derived from the hovered entity, so it is there even while
  // nothing is under the cursor.
  OdGeVector3d m_normal;
};

class kvnHLCreateArcDrawableManager : public kvnHLCursorDrawableManager
{
public:
  kvnHLCreateArcDrawableManager(kvnIHLViewModel* viewModel, const OdGePoint3d& first, const OdGePoint3d& second,
                                OdInt32 mode)
    : kvnHLCursorDrawableManager(viewModel), m_first(first), m_second(second), m_mode(mode)
  {
  }
  void update(const OdGePoint3d& point) override;

private:
  OdGePoint3d m_first, m_second;
  // A plain integer with no range check here, so a value outside the expected ones arrives in
  // update unchanged.
  OdInt32 m_mode;
};

class kvnHLBisectorDrawableManager : public kvnHLHoverPreviewManager
{
public:
  kvnHLBisectorDrawableManager(kvnIHLViewModel* viewModel, OdDbDatabasePtr db, const HLLineData& firstLine)
    : kvnHLHoverPreviewManager(viewModel, db), m_first(firstLine)
  {
  }

protected:
  void updateHover(const HLCurvatureCentre&, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override;

private:
  // The first of the two lines is settled before hovering begins; the entity under the cursor can
  // supply the other.
  HLLineData m_first;
};

} // namespace HL

#endif
