#ifndef KVN_BORDER_COMMANDS_H
#define KVN_BORDER_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnCreateContourLineCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("contourline"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("CLP_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnCreateConstrainCurveCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("constraincurve"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }

private:
  OdString m_prefix = OD_T("CCP_");
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
};

class kvnCreateBorderCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("border_create"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  OdDbDatabase* materialCollectorDatabase() const { return m_pMaterialCollectorDb; }
  const OdString& prefix() const { return m_prefix; }

private:
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  OdDbDatabase* m_pMaterialCollectorDb = nullptr;
  OdString m_prefix = OD_T("BRDP_");
};

class kvnImportBorderCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("border_import"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnRefineBorderLineCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("border_refine"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnTriangleInfoCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("triangleinfo"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnExtractSectionCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("extractsection"); }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnBuildTerrainCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("buildterrain"); }
  OdInt32 flags() const override { return kNoUndoMarker; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
