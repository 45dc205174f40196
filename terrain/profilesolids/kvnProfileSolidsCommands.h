#ifndef KVN_PROFILE_SOLIDS_COMMANDS_H
#define KVN_PROFILE_SOLIDS_COMMANDS_H

// The commands of the profile solids and of the cutting shape.
#include "kvnSiteCommand.h"
#include "kvnSolidCommandSlots.h"
#include "kvnTerrainCommandSupport.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnDbExtrude.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"

#include <QString>

#include <memory>
#include <vector>

class kvnProfileSolid;

// The frame of the commands that turn a drawn spline into a profile solid.
// The panel holds the options ("<prefix><name>" under "<Name>_Parameters")
// and the Materials tab of the slots the next solid takes; the options are
// kept between runs in the settings under the solid's section with the unit
// they were given in ("/DisplaysUnit"). Multiple insertion goes on with the
// next profile until Exit or a cancel; a solid without a profile is dropped.
class kvnProfileSolidCommand : public kvnSolidCommandSlots
{
public:
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  const OdString& prefix() const { return m_prefix; }

  // One option: a length in the drawing's unit or an angle.
  struct Option
  {
    const OdChar* name;
    const char* display;
    bool angle;
    double* value;
  };
  // The options with their defaults of a fresh module, and the insertion mode.
  struct Values
  {
    std::vector<double> numbers;
    kvnOdDbSplineStaticEx::ToolBarInsertMode insertMode = kvnOdDbSplineStaticEx::InsertSingle;
  };

protected:
  explicit kvnProfileSolidCommand(const OdChar* prefix) : m_prefix(prefix) {}

  // "kvnDbExtrude": the settings section.
  virtual QString section() const = 0;
  virtual std::vector<Option> options() const = 0;
  virtual Values& values() const = 0;
  // The values a run starts from before the settings are read.
  virtual void startValues(OdDbDatabase* pDb) const { (void)pDb; }
  // Whether the insertion mode is kept in the settings or only while the module is loaded.
  virtual bool storesInsertMode() const { return true; }
  // One pass: false when the user left without a profile. previous is the
  // solid of the pass before (its traits go to the next), placed the new one.
  virtual bool pass(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, const OdDbEntity* previous,
                    OdDbEntityPtr& placed) = 0;

  // The values from the settings, lengths converted from the unit they were
  // stored in; a stored value that is no number reads as the option's default.
  void loadValues(OdDbDatabase* pDb) const;
  void saveValues(OdDbDatabase* pDb) const;
  // The drawn profile into a new solid of the class, added with the slots and the panel's numbers.
  bool drawInto(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, kvnProfileSolid* solid, const OdDbEntity* previous);
  // The options, lengths or angles.
  void addPanelRows(OdPropContext& params) const override;

  OdString m_prefix;
};

// A profile solid command for the solid TSolid: its slots, and a pass that
// draws the profile into a new TSolid.
template <class TSolid>
class kvnProfileSolidCommandFor : public kvnProfileSolidCommand
{
protected:
  using kvnProfileSolidCommand::kvnProfileSolidCommand;

  std::shared_ptr<kvnOCMaterialManager> newMaterialManager(OdDbDatabase* pDb) const override
  {
    return TSolid::createMaterialManager(pDb);
  }
  // The solid's own section by default.
  QString section() const override { return TSolid::getIniSectionName().toQString(); }
  bool pass(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, const OdDbEntity* previous, OdDbEntityPtr& placed) override
  {
    OdSmartPtr<TSolid> solid = TSolid::createObject();
    if (!drawInto(pCmdCtx, pDb, solid.get(), previous))
      return false;
    placed = solid;
    return true;
  }
};

class kvnExtrudeCommand : public kvnProfileSolidCommandFor<kvnDbExtrude>
{
public:
  kvnExtrudeCommand() : kvnProfileSolidCommandFor(OD_T("EXP_")) {}
  OdString globalName() const override { return OD_T("extrude_vertical"); }
  static Values& extrudeValues();

protected:
  const OdChar* panelCategory() const override { return OD_T("Extrude_Parameters"); }
  std::vector<Option> options() const override;
  Values& values() const override { return extrudeValues(); }
  void startValues(OdDbDatabase* pDb) const override;
};

class kvnRevolveCommand : public kvnProfileSolidCommandFor<kvnDbRevolve>
{
public:
  kvnRevolveCommand() : kvnProfileSolidCommandFor(OD_T("RVA_")) {}
  OdString globalName() const override { return OD_T("Revolve"); }
  static Values& revolveValues();

protected:
  const OdChar* panelCategory() const override { return OD_T("Revolve_Parameters"); }
  std::vector<Option> options() const override;
  Values& values() const override { return revolveValues(); }
};

// The drawn closed spline becomes the section of a new sweep along a default path.
class kvnSweepCommand : public kvnProfileSolidCommandFor<kvnDbSweep>
{
public:
  kvnSweepCommand() : kvnProfileSolidCommandFor(OD_T("SSP_")) {}
  OdString globalName() const override { return OD_T("Sweep"); }
  static Values& sweepValues();

protected:
  QString section() const override;
  const OdChar* panelCategory() const override { return OD_T("Sweep_Parameters"); }
  std::vector<Option> options() const override;
  Values& values() const override { return sweepValues(); }
  bool storesInsertMode() const override { return false; }
  bool pass(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb, const OdDbEntity* previous, OdDbEntityPtr& placed) override;
};

// Draws or picks closed outlines and turns each into a cutting shape, stored
// clockwise, with the panel's Deepness, CutSize and Active. A run starts with
// Deepness -0.1 m and CutSize 1 m in the drawing's unit; Active and the
// insertion mode are kept from run to run.
class kvnCuttingShapeCommand : public kvnSiteCommand
{
public:
  kvnCuttingShapeCommand() : kvnSiteCommand(OD_T("CuttingShape"), kPanel) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  static const OdChar* category() { return OD_T("CuttingShape_Params"); }
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // The values every new shape takes, shared by all drawings.
  struct Panel
  {
    double deepness = 0.0;
    double cutSize = 0.0;
    bool active = true;
    kvnOdDbSplineStaticEx::ToolBarInsertMode insertMode = kvnOdDbSplineStaticEx::InsertSingle;
  };
  static Panel& panel();
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddProfileSolidsCommands(kvnSiteCommandSet& commands);

#endif
