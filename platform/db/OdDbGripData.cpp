#include "OdDbGripData.h"

OdDbGripData::OdDbGripData() {}

OdDbGripData::OdDbGripData(const OdGePoint3d& point, void* pAppData, GripOperationPtr hotGrip,
                           GripOperationPtr hoverGrip, GripRtClkHandler rtClk, GripWorldDrawPtr worldDraw,
                           GripViewportDrawPtr viewportDraw, GripOpStatusPtr opStatus, GripToolTipPtr toolTip,
                           GripDimensionPtr hoverDimension, GripDimensionPtr hotGripDimension,
                           unsigned int bitFlags, OdGePoint3d* pAltBasePoint)
{
  setAllData(point, pAppData, hotGrip, hoverGrip, rtClk, worldDraw, viewportDraw, opStatus, toolTip,
             hoverDimension, hotGripDimension, bitFlags, pAltBasePoint);
}

void OdDbGripData::setAllData(const OdGePoint3d& point, void* pAppData, GripOperationPtr hotGrip,
                              GripOperationPtr hoverGrip, GripRtClkHandler rtClk, GripWorldDrawPtr worldDraw,
                              GripViewportDrawPtr viewportDraw, GripOpStatusPtr opStatus,
                              GripToolTipPtr toolTip, GripDimensionPtr hoverDimension,
                              GripDimensionPtr hotGripDimension, unsigned int bitFlags,
                              OdGePoint3d* pAltBasePoint)
{
  m_point = point;
  m_pAppData = pAppData;
  m_hotGrip = hotGrip;
  m_hover = hoverGrip;
  m_rtClk = rtClk;
  m_worldDraw = worldDraw;
  m_opStatus = opStatus;
  m_toolTip = toolTip;
  m_hoverDimension = hoverDimension;
  m_hotGripDimension = hotGripDimension;
  m_bitFlags = bitFlags;
  m_pAltBasePoint = pAltBasePoint;
  setViewportDraw(viewportDraw);
}

void OdDbGripData::setViewportDraw(GripViewportDrawPtr func)
{
  m_viewportDraw = func;
  setFlag(kGripIsPerViewport, func != nullptr);
}
