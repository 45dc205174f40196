#ifndef KVN_RECTANGLE_COMMAND_H
#define KVN_RECTANGLE_COMMAND_H

// "rectangle": draws flat rectangles in the plane of the current UCS into
// model space, by three points (corner, corner along the base edge, a point
// that sets the height) or by width and height (corner, base direction, the
// side of the base edge). Its tool panel holds the entity style toolbar, the
// insert mode and the two modes with the width and height; the options are
// kept in the settings under kSettingsPrefix, the style under "kvnDb2DRect".
#include "kvnDb2DShape.h"
#include "kvnSiteCommand.h"

class kvnRectangleCommand : public kvnSiteCommand
{
public:
  // Ends a waiting prompt when the mode changes in the panel: the run starts
  // again at its first point.
  class InputModeChangedEx
  {
  };

  static constexpr const char* kSettingsPrefix = "kvnRectangleCommand_20220701_1524";

  kvnRectangleCommand() : kvnSiteCommand(OD_T("rectangle"), kPanel) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  // Nothing, and false, while no rectangle is under construction.
  bool getPropertyValues(OdPropContext& root) const override;

  void loadSettings();
  void saveSettings() const;

  bool multiInsert() const { return m_doMultiInsert; }
  bool by3Points() const { return m_doBy3Points; }
  double width() const { return m_width; }
  double height() const { return m_height; }
  // The rectangle the trackers shape; kept after a run until the next one.
  kvnDb2DRect* rectangle() const { return m_rect.get(); }

private:
  // A new rectangle under construction with the drawing's defaults, the
  // remembered style and the options read again.
  void startRectangle(OdDbDatabase* pDb);
  // Posts the mode change to the running prompt of this command's drawing.
  void postModeChange() const;

  kvnDb2DRectPtr m_rect;
  bool m_doMultiInsert = true;
  bool m_doBy3Points = true;
  double m_width = 1.0;
  double m_height = 0.6;
};

#endif
