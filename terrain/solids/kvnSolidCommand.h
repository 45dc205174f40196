#ifndef KVN_SOLID_COMMAND_H
#define KVN_SOLID_COMMAND_H

// The frame of the commands that place parametric solids at picked points.
// The tool panel holds the solid's numbers and its elevation, kept for the
// next run in the settings under "<section>/" with the unit they were given
// in ("/DisplaysUnit"); the solids of one drawing share the command's material
// slots. Each pass builds a solid at the origin, drags it under the cursor
// (panel edits rebuild it) and places it with a pick; multiple insert goes on
// until a cancel, which erases the solid of that pass only.
#include "kvnDragTracker.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSolidCommandSlots.h"

#include "OdDb.h"
#include "OdStaticRxObject.h"

#include <vector>

class kvnIOcSolid;
class kvnOCMaterialManager;
class kvnSolidCommand;

// Rebuilds the dragged solid with its command's values.
class kvnSolidDragTracker : public kvnDragTracker
{
public:
  explicit kvnSolidDragTracker(const kvnSolidCommand& command) : m_command(command) {}
  void setValue(const OdGePoint3d& point) override;
  // The cursor moved since init: its last point is where the user saw the solid.
  bool moved = false;

protected:
  void subUpdate(OdDbEntityPtr pEntity) override;
  bool getElevationAt(OdDbEntityPtr pEntity, OdGePoint3d point, double& elevation) override;

private:
  const kvnSolidCommand& m_command;
};

class kvnSolidCommand : public kvnSolidCommandSlots
{
public:
  kvnSolidCommand();

  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // One panel row.
  struct Row
  {
    enum Kind
    {
      // A length of the solid (param its index) or the elevation (param kElevation).
      Length,
      // A count of the solid: no unit, limited to what the solid files.
      Count,
      // A yes or no of the command, neither saved nor given to the solid.
      Flag,
    };
    static constexpr int kElevation = -1;
    const OdChar* name;
    const char* settingsKey;
    const char* display;
    Kind kind;
    double* value;
    int param;
  };

  // The values from the settings, converted from the unit they were stored in
  // into the drawing's; a stored value that is no number keeps the current one.
  void loadValues(OdDbDatabase* pDb) const;
  void saveValues(OdDbDatabase* pDb) const;

  // The elevation and the numbers of the panel onto the solid, rebuilt.
  virtual void applyValues(OdDbEntity* solid) const;
  // The height the tracker wants at the point: none by default.
  virtual bool elevationAt(OdDbEntity* solid, const OdGePoint3d& point, double& height) const;

protected:
  // "kvnCone": the settings section.
  virtual const char* section() const = 0;
  virtual std::vector<Row> rows() const = 0;
  // The unit the kept values are in.
  virtual OdDb::UnitsValue& valuesUnit() const = 0;
  virtual kvnOdDbSplineStaticEx::ToolBarInsertMode& mode() const = 0;
  virtual OdDbEntityPtr newSolid() const = 0;
  // Where a pick places the solid: by default where the drag showed it, the
  // tracked point raised by the elevation (a typed point is the point itself).
  virtual OdGePoint3d placedPoint(OdDbEntity* solid, const OdGePoint3d& picked, const OdGePoint3d& tracked,
                                  bool moved) const;
  // After a solid is placed.
  virtual void placed(OdDbEntity*) const {}

  kvnSolidDragTracker& tracker() { return m_tracker; }
  // The rows, each of its kind.
  void addPanelRows(OdPropContext& params) const override;

private:
  // The slots' materials and the values, at the end of a pass and on cancel.
  void saveSettings(OdDbDatabase* pDb) const;
  QString key(const char* name) const;
  double elevation() const;

  OdStaticRxObject<kvnSolidDragTracker> m_tracker;
};

// The members every solid's command answers alike, for the solid TSolid and
// the command TCommand (which holds its values in TCommand::values()).
template <class TSolid, class TCommand>
class kvnSolidCommandFor : public kvnSolidCommand
{
public:
  // The tool bar's single (1) or multiple (2) insert, kept between runs.
  static kvnOdDbSplineStaticEx::ToolBarInsertMode& insertMode()
  {
    static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
    return mode;
  }

protected:
  OdDb::UnitsValue& valuesUnit() const override { return TCommand::values().unit; }
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode() const override { return insertMode(); }
  OdDbEntityPtr newSolid() const override { return TSolid::createObject(); }
  std::shared_ptr<kvnOCMaterialManager> newMaterialManager(OdDbDatabase* pDb) const override
  {
    return TSolid::createMaterialManager(pDb);
  }
};

#endif
