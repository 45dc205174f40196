#ifndef KVN_FILLS_COMMANDS_H
#define KVN_FILLS_COMMANDS_H

// The commands of this subsystem as the module holds them: the area fill's
// and the linear fill's, each with its tool panel, and the keyword switch.
#include "kvnSitePanelCommand.h"
#include "kvnTerrainCommandSupport.h"
#include "kvnFillRecords.h"

#include <QString>

// The values of the next linear fill: one set for the whole program.
struct kvnLinearFillCommandValues
{
  OdInt32 pathPosition = 0;
  double pathDistance = 10.0;
  FillItemList elements;
  QString objectPath = QStringLiteral("Objects");
  int insertMode = 2;
};

class kvnLinearFillCommand : public kvnSitePrefixCommand
{
public:
  kvnLinearFillCommand() : kvnSitePrefixCommand(OD_T("LinearFill"), kPanel, OD_T("LLF_")) {}
  // Linear fills along splines the user draws or picks, one path each with
  // the panel's position, distance and elements; multi insert goes on.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  static kvnLinearFillCommandValues& values();
  // Adds the library item (relative to the content library) to the element list.
  static bool addElementFromObjectPath(OdDbDatabase* pDb, const OdString& path);
};

// Takes the text before the first separator out of text, with the
// separator, and answers it; without a separator the whole text, leaving
// text empty. With trim the part loses trailing blanks, the rest leading ones.
OdString takeToken(OdString& text, wchar_t separator, bool trim);

// The element rows of a fill command's panel under the category: the add
// button, then per element its thumbnail, remove button, the distance when
// asked, angle and orientation.
void kvnWriteCommandElementRows(OdPropContext& elements, const OdString& prefix, const FillItemList& items,
                                OdDbDatabase* pDb, bool withDistance);

// The values of the next area fill: one set for the whole program.
struct kvnAreaFillCommandValues
{
  OdInt32 positionType = 0;
  double rowDistance = 5.0;
  double elementsDistance = 5.0;
  double rowAngle = 0.0;
  double voidBorder = 0.0;
  double coveredPercent = 90.0;
  bool applyMaterial = false;
  bool applySpawner = false;
  int insertMode = 1;
  FillItemList elements;
  QString objectPath = QStringLiteral("Objects");
};

class kvnAreaFillCommand : public kvnSitePanelCommand
{
public:
  kvnAreaFillCommand() : kvnSitePanelCommand(OD_T("AreaFill"), OD_T("AFL_")) {}
  // Area fills over outlines the user draws or picks, with the panel's
  // values and elements; multi insert goes on outline by outline.
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  static kvnAreaFillCommandValues& values();
  // Adds the library item (relative to the content library) to the element list.
  static bool addElementFromObjectPath(OdDbDatabase* pDb, const OdString& path);

  const std::shared_ptr<kvnOCMaterialManager>& materialManager() const { return m_pMaterialManager; }
  const OdDbEntityPtr& assetsSpawner() const { return m_pAssetsSpawner; }

private:
  std::shared_ptr<kvnOCMaterialManager> m_pMaterialManager;
  // The run's pending assets spawner: in the drawing from the run's start, it
  // goes to the first fill with "Apply Spawner" on, else it is erased.
  OdDbEntityPtr m_pAssetsSpawner;
};

class kvnShowKeywordsCommand : public kvnSiteCommand
{
public:
  kvnShowKeywordsCommand() : kvnSiteCommand(OD_T("ShowKeywords")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddFillsCommands(kvnSiteCommandSet& commands);

#endif
