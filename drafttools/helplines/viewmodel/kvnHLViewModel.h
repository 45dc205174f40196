#ifndef KVN_HL_VIEW_MODEL_H
#define KVN_HL_VIEW_MODEL_H

// The help-line view model: the options of one help-line command (read from
// the settings under "kvnDbHLVM/<command>/" by loadSettings and written back
// when it goes), the state of its point input, the preview linetypes, and the
// factory of the preview trackers.
//
//   HL::kvnHLViewModel vm(pDb, HL::OptInsertMode | HL::OptLineType, OD_T("hl2p"));
//   vm.setAxisMode(HL::TwoPoints);
//   vm.loadSettings();
//   OdEdPointTrackerPtr tracker = vm.createTracker(HL::TrackerLinear, nullptr);
#include "kvnHLDrawableManager.h"
#include "kvnHLRecords.h"

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdEdInputTracker.h"
#include "OdString.h"

#include <functional>
#include <optional>
#include <vector>

class QSettings;

namespace HL {

enum ViewModelOption : OdUInt32
{
  OptInsertMode = 0x1,
  OptExit = 0x2,
  OptDeleteAll = 0x4,
  OptLineType = 0x10,
  OptConnected = 0x20,
  OptNumber = 0x40,
  OptAssocEntity = 0x80,
  OptDistance = 0x100,
  OptDistance2 = 0x200,
  OptSide = 0x400,
  OptAddSegment = 0x800,
  OptAngle = 0x1000,
  OptArcMethod = 0x2000,
  OptCircleMethod = 0x4000,
  OptPointStyle = 0x8000
};

enum AxisMode : OdInt32
{
  AxisX = 0,
  AxisY = 1,
  AxisZ = 2,
  TwoPoints = 3,
  AllAxes = 4
};

enum TrackerKind : int
{
  TrackerLinear = 0,
  TrackerPerpendicular = 1,
  TrackerParallel = 2,
  TrackerCircle = 3,
  TrackerLine = 4,
  TrackerOver = 5,
  TrackerTangent = 6,
  TrackerAngle = 7,
  TrackerArc = 8,
  TrackerBisector = 9
};

// Arc methods (0 by points; 4, 5, 6 by length and 8, 9, 10 by angle from
// the start, the end, the middle); angles in radians.
struct ArcMethodPicker
{
  OdString name, comment;
  OdInt32 method = 0;
  OdString methodNames[7];
  OdString lengthLabel, lengthComment;
  double lengthMin = 0.001, lengthMax = 1000000.0;
  OdInt32 lengthDecimals = 3;
  double lengthValue = 1.0;
  OdString angleLabel, angleComment;
  double angleMin = 0.001, angleMax = 6.283185307179586;
  OdInt32 angleDecimals = 2;
  double angleValue = 0.5235987755982988;
};

// Circle methods: 0 radius point, 1 radius value, 2 diameter point, 3 diameter value.
struct CircleMethodPicker
{
  OdString name, comment;
  OdInt32 method = 0;
  OdString methodNames[4];
  OdString valueLabel, valueComment;
  double minimum = 0.001, maximum = 1000000.0;
  OdInt32 decimals = 3;
  double value = 1.0;
};

struct DistancePicker
{
  OdString name, comment;
  double minimum = 0.0001, maximum = 100000.0;
  double value = 1.0;
};

// The angle option: kind true for an angle in radians, false for a slope in percent.
struct AnglePicker
{
  OdString label, firstName, firstComment, secondName, secondComment;
  bool angleKind = true;
  double firstMin = 0.0, firstMax = 0.0;
  OdInt32 firstDecimals = 0;
  double secondMin = 0.0, secondMax = 0.0;
  OdInt32 secondDecimals = 0;
  double value = 0.0;
  OdString firstValueComment, secondValueComment;
};

class IAddSegment
{
public:
  virtual bool isSet() const = 0;
  virtual void setLength(double length) = 0;
  virtual bool start(const OdGePoint3d& point, const OdGeVector3d& direction) = 0;
  virtual void clear() = 0;
  virtual bool add() = 0;
  virtual void setCallback(std::function<bool(const OdGePoint3d&, const OdGeVector3d&, double)> callback) = 0;

protected:
  ~IAddSegment() = default;
};

// A segment of the set length added along a unit direction at each add(),
// each from where the last one ended.
class AddSegment : public IAddSegment
{
public:
  bool isSet() const override { return m_set; }
  void setLength(double length) override { m_length = length; }
  double length() const { return m_length; }
  // False, nothing changed, unless the direction is of unit length.
  bool start(const OdGePoint3d& point, const OdGeVector3d& direction) override;
  void clear() override { m_set = false; }
  bool add() override;
  void setCallback(std::function<bool(const OdGePoint3d&, const OdGeVector3d&, double)> callback) override
  {
    m_callback = std::move(callback);
  }
  const OdGePoint3d& basePoint() const { return m_base; }

private:
  OdGePoint3d m_base;
  OdGeVector3d m_direction;
  bool m_set = false;
  double m_length = 1.0;
  std::function<bool(const OdGePoint3d&, const OdGeVector3d&, double)> m_callback;
};

// Base of the records that give a tracker its fixed inputs.
struct ViewModelInfo
{
  virtual ~ViewModelInfo() = default;
};

class kvnIHLViewModel
{
public:
  virtual bool hasOption(OdUInt32 bit) const = 0;
  virtual bool hasAnyOption(OdUInt32 mask) const = 0;
  virtual OdInt32 insertMode() const = 0;
  virtual void setInsertMode(OdInt32 mode) = 0;
  virtual OdInt32 lineType() const = 0;
  virtual void setLineType(OdInt32 type) = 0;
  virtual bool flipDirection() const = 0;
  virtual void setFlipDirection(bool flip) = 0;
  virtual OdInt32 segmentAlignment() const = 0;
  virtual void setSegmentAlignment(OdInt32 alignment) = 0;
  virtual OdInt32 axisMode() const = 0;
  virtual void setAxisMode(OdInt32 mode) = 0;
  virtual OdInt32 inputStep() const = 0;
  virtual void setInputStep(OdInt32 step) = 0;
  virtual OdGePoint3d inputPoint(int index) const = 0;
  virtual void setInputPoint(int index, const OdGePoint3d& point) = 0;
  virtual bool connected() const = 0;
  virtual void setConnected(bool connected) = 0;
  virtual OdDbObjectId previewLinetypeId() const = 0;
  virtual void setPickedEntity(OdRxObjectPtr entity) = 0;
  virtual OdRxObjectPtr pickedEntity() const = 0;
  virtual void setNumber(OdUInt32 number) = 0;
  virtual OdUInt32 number() const = 0;
  virtual void setAssocEntity(bool assoc) = 0;
  virtual bool assocEntity() const = 0;
  virtual void setDistance(double distance) = 0;
  virtual double distance() const = 0;
  virtual DistancePicker distancePicker() const = 0;
  virtual void setDistance2(double distance) = 0;
  virtual double distance2() const = 0;
  virtual void setRightSide(bool right) = 0;
  virtual bool rightSide() const = 0;
  virtual IAddSegment& addSegment() = 0;
  virtual void setAngle(bool kind, double value) = 0;
  virtual double angle(bool& kind) const = 0;
  virtual AnglePicker anglePicker() const = 0;
  virtual void setArcMethod(OdInt32 method, double length, double angle) = 0;
  virtual OdInt32 arcMethod(double& length, double& angle) const = 0;
  virtual ArcMethodPicker arcPicker() const = 0;
  virtual void setCircleMethod(OdInt32 method, double value) = 0;
  virtual OdInt32 circleMethod(double& value) const = 0;
  virtual CircleMethodPicker circlePicker() const = 0;
  virtual OdEdPointTrackerPtr createTracker(int kind, const ViewModelInfo* info) = 0;

  // The names the previews of the other family use.
  void setHoveredEntity(OdRxObjectPtr entity) { setPickedEntity(entity); }
  OdInt32 fixedPointCount() const { return inputStep(); }
  OdGePoint3d fixedPoint(int index) const { return inputPoint(index); }

protected:
  ~kvnIHLViewModel() = default;
};

class kvnHLViewModel : public kvnIHLViewModel
{
public:
  // Information records of the tracker kinds.
  struct kvnHLPerpendicularDrawableManagerInfo : ViewModelInfo
  {
    OdInt32 mode = 0;  // 0 divide, 1 measure
    double distance = 0.0;
    bool useDistance = false;
  };
  struct kvnHLParallelDrawableManagerInfo : ViewModelInfo
  {
    bool arcMode = false;
    bool lineRule = false;
  };
  // One block per circle sub-kind: 1 centre, normal, radius (value); 2 point,
  // normal, value flag; 3 to 5 two points; 6 a point and a normal; 7 lines and
  // circles; 8 and 9 lines.
  struct CircleBlock
  {
    OdGePoint3d a, b;
    OdGeVector3d normal;
    double value = 0.0;
    bool flag = false;
    HLLineList lines;
    HLCircleList circles;
  };
  struct kvnHLCircleDrawableManagerInfo : ViewModelInfo
  {
    OdInt32 subKind = 0;
    OdGePoint3d centre;
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    bool multiple = false;
    std::optional<CircleBlock> blocks[10];  // indexed by sub-kind 1 to 9
  };
  struct kvnHLLineDrawableManagerInfo : ViewModelInfo
  {
    OdGeVector3d direction;
    OdGeVector3d offsetDirection;
    bool multiple = false;
    std::optional<OdInt32> fixedLineMode;
    OdGePoint3d startPoint;
    bool division = false;
  };
  struct kvnHLTangentDrawableManagerInfo : ViewModelInfo
  {
    HLArcData arc;
  };
  struct kvnHLAngleDrawableManagerInfo : ViewModelInfo
  {
    OdGeVector3d normal = OdGeVector3d::kZAxis;
  };
  struct kvnHLCreateArcDrawableManagerInfo : ViewModelInfo
  {
    OdGePoint3d first, second;
    OdInt32 mode = 0;
  };
  struct kvnHLBisectorDrawableManagerInfo : ViewModelInfo
  {
    HLLineData firstLine;  // used when valid
  };

  kvnHLViewModel(OdDbDatabasePtr db, OdUInt32 kind, const OdString& commandName);
  kvnHLViewModel(const kvnHLViewModel&) = delete;
  kvnHLViewModel& operator=(const kvnHLViewModel&) = delete;
  ~kvnHLViewModel();

  void loadSettings();
  void saveSettings() const;
  // The ids of "Continuous" and "DASHED", loading what the drawing lacks.
  void loadLinetypes();

  OdDbDatabase* database() const { return m_db.get(); }
  OdUInt32 kind() const { return m_kind; }
  const OdString& commandName() const { return m_commandName; }
  const std::vector<OdDbObjectId>& linetypeIds() const { return m_linetypeIds; }

  bool hasOption(OdUInt32 bit) const override { return (m_kind & bit) != 0; }
  bool hasAnyOption(OdUInt32 mask) const override { return (m_kind & mask) != 0; }
  OdInt32 insertMode() const override { return m_insertMode; }
  void setInsertMode(OdInt32 mode) override { m_insertMode = mode; }
  OdInt32 lineType() const override { return m_lineType; }
  void setLineType(OdInt32 type) override { m_lineType = type; }
  bool flipDirection() const override { return m_flipDirection; }
  void setFlipDirection(bool flip) override { m_flipDirection = flip; }
  OdInt32 segmentAlignment() const override { return m_segmentAlignment; }
  void setSegmentAlignment(OdInt32 alignment) override { m_segmentAlignment = alignment; }
  OdInt32 axisMode() const override { return m_axisMode; }
  void setAxisMode(OdInt32 mode) override { m_axisMode = mode; }
  OdInt32 inputStep() const override { return m_inputStep; }
  void setInputStep(OdInt32 step) override { m_inputStep = step; }
  OdGePoint3d inputPoint(int index) const override;
  void setInputPoint(int index, const OdGePoint3d& point) override;
  bool connected() const override { return m_connected; }
  void setConnected(bool connected) override { m_connected = connected; }
  OdDbObjectId previewLinetypeId() const override;
  void setPickedEntity(OdRxObjectPtr entity) override { m_pickedEntity = entity; }
  OdRxObjectPtr pickedEntity() const override { return m_pickedEntity; }
  void setNumber(OdUInt32 number) override { m_number = number; }
  OdUInt32 number() const override { return m_number; }
  void setAssocEntity(bool assoc) override { m_assocEntity = assoc; }
  bool assocEntity() const override { return m_assocEntity; }
  void setDistance(double distance) override;
  double distance() const override { return m_distancePicker.value; }
  DistancePicker distancePicker() const override { return m_distancePicker; }
  void setDistance2(double distance) override { m_distance2 = distance; }
  double distance2() const override { return m_distance2; }
  void setRightSide(bool right) override { m_rightSide = right; }
  bool rightSide() const override { return m_rightSide; }
  IAddSegment& addSegment() override { return m_addSegment; }
  void setAngle(bool kind, double value) override;
  double angle(bool& kind) const override;
  AnglePicker anglePicker() const override { return m_anglePicker; }
  void setArcMethod(OdInt32 method, double length, double angle) override;
  OdInt32 arcMethod(double& length, double& angle) const override;
  ArcMethodPicker arcPicker() const override { return m_arcPicker; }
  void setCircleMethod(OdInt32 method, double value) override;
  OdInt32 circleMethod(double& value) const override;
  CircleMethodPicker circlePicker() const override { return m_circlePicker; }
  OdEdPointTrackerPtr createTracker(int kind, const ViewModelInfo* info) override;

  void setAnglePicker(const OdString& label, const OdString& firstName, const OdString& firstComment,
                      const OdString& secondName, const OdString& secondComment, bool angleKind, double firstMin,
                      double firstMax, OdInt32 firstDecimals, double secondMin, double secondMax,
                      OdInt32 secondDecimals, double value, const OdString& firstValueComment,
                      const OdString& secondValueComment);
  void setArcPicker(const ArcMethodPicker& picker) { m_arcPicker = picker; }
  void setCirclePicker(const CircleMethodPicker& picker) { m_circlePicker = picker; }
  void setDistancePicker(const OdString& name, const OdString& comment, double minimum, double maximum,
                         double value);

  // The settings key prefix, "kvnDbHLVM/<command>/".
  QString settingsPrefix() const;

private:
  void visitSettings(QSettings& settings, bool write) const;

  OdDbDatabasePtr m_db;
  OdUInt32 m_kind;
  OdString m_commandName;
  OdInt32 m_insertMode = 0;
  OdInt32 m_lineType = 0;
  bool m_flipDirection = false;
  OdInt32 m_segmentAlignment = 0;
  OdInt32 m_axisMode = 0;
  OdInt32 m_inputStep = 0;
  OdGePoint3d m_inputPoints[2];
  bool m_connected = true;
  std::vector<OdDbObjectId> m_linetypeIds;
  OdRxObjectPtr m_pickedEntity;
  OdUInt32 m_number = 1;
  bool m_assocEntity = false;
  double m_distance2 = 1.0;
  bool m_rightSide = true;
  AddSegment m_addSegment;
  AnglePicker m_anglePicker;
  ArcMethodPicker m_arcPicker;
  CircleMethodPicker m_circlePicker;
  DistancePicker m_distancePicker;
};

// The ids of "Continuous" and "DASHED" in the drawing, loading what it
// lacks from the templates' linetype file; a failure is told on the command
// line once per drawing while the program runs, and a missing "DASHED" takes
// the id of "Continuous".
std::vector<OdDbObjectId> loadToolLinetypes(OdDbDatabasePtr db);

// Forgets which drawings were told that a preview linetype did not load
// (the module does so when it unloads).
void forgetLinetypeFailures();

// The point tracker of the help-line prompts: it owns one drawable manager
// and shows its drawable while the prompt runs.
class kvnHLLinearPointTrackerBase : public OdEdPointTracker
{
public:
  ODRX_DECLARE_MEMBERS(kvnHLLinearPointTrackerBase);
  // Takes ownership of the manager (which may be null).
  static OdSmartPtr<kvnHLLinearPointTrackerBase> create(IkvnHLLinearDrawableManager* manager);
  ~kvnHLLinearPointTrackerBase() override;

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;
  IkvnHLLinearDrawableManager* manager() const { return m_manager; }

private:
  IkvnHLLinearDrawableManager* m_manager = nullptr;
};

} // namespace HL

#endif
