#ifndef KVN_PLACE_OBJECTS_COMMANDS_H
#define KVN_PLACE_OBJECTS_COMMANDS_H

// The commands of this subsystem as the module holds them. Their runs and tool
// panels come with the subsystem: until then a run says so and ends.
#include "kvnOdEdCommand.h"
#include "kvnTerrainCommandSupport.h"

class kvnPlaceObjectCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("PlaceObjectOnSurface"); }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;

  const OdString& prefix() const { return m_prefix; }
  bool isBusy() const { return m_bBusy; }

private:
  OdString m_prefix = OD_T("POOS_");
  bool m_bBusy = false;
};

class kvnRecalcEntityPlaceObjectsCommand : public kvnOdEdCommand
{
public:
  OdString groupName() const override { return OD_T("vIraz"); }
  OdString globalName() const override { return OD_T("RecalcEntityPlaceObjects"); }
  OdInt32 flags() const override { return kNoUndoMarker; }
  bool implementPropertiesSource() override { return true; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

#endif
