#ifndef KVN_POLYLINE_VIEW_MODEL_H
#define KVN_POLYLINE_VIEW_MODEL_H

// The polyline tool's state for one command: the drawing and its input, the
// option mask, the attributes new polylines get (read from the settings
// under "kvnDbPLVM/<name>/" by loadSettings, written back when it goes), the
// activity manager that asks the points and the wrapper that changes the
// polyline.
//
//   PL::kvnPolyLineViewModel vm(db, io, OdGePlane(OdGePoint3d::kOrigin, normal), PL::kPlineCommandOptions,
//                               OD_T("pline"));
//   vm.loadSettings();
//   vm.runActivities();   // until a keyword, other input or a cancel
#include "kvnActivityManager.h"
#include "kvnPolylineInterfaces.h"
#include "kvnPolylineWrapper.h"

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdEdUserIO.h"
#include "OdGePlane.h"

#include <vector>

class QSettings;

namespace PL {

class kvnPolyLineViewModel : public kvnIPolyLineViewModel
{
public:
  kvnPolyLineViewModel(OdDbDatabasePtr db, OdDbUserIO* userIO, const OdGePlane& plane, OdUInt32 options,
                       const OdString& settingsName);
  ~kvnPolyLineViewModel();
  kvnPolyLineViewModel(const kvnPolyLineViewModel&) = delete;
  kvnPolyLineViewModel& operator=(const kvnPolyLineViewModel&) = delete;

  // The application's settings; nothing without them.
  void loadSettings();
  void saveSettings() const;
  void loadSettings(QSettings& settings) { visitSettings(settings, false); }
  void saveSettings(QSettings& settings) { visitSettings(settings, true); }
  // "Continuous" and "DASHED", loaded into the drawing where missing.
  void loadLinetypes();
  const std::vector<OdDbObjectId>& linetypeIds() const { return m_linetypeIds; }
  // One run of the activities; leaves by returning or by an input exception.
  void runActivities();
  // False when the keyword names no mode.
  bool selectModeByKeyword(const OdString& keyword);
  // "kvnDbPLVM/<name>/".
  QString settingsPrefix() const;
  CActivityManager& activityManager() { return m_manager; }
  kvnPolylineWrapper& polylineWrapper() { return m_wrapper; }
  const kvnPolylineWrapper& polylineWrapper() const { return m_wrapper; }
  // The texts of the current point prompt: shown, and the keywords of the input.
  OdString shownPrompt(bool withExit) const;
  OdString inputKeywords(bool withExit) const;

  OdCmColor color() const override { return m_color; }
  void setColor(const OdCmColor& color) override;
  OdString linetype() const override { return m_linetype; }
  void setLinetype(const OdString& name) override;
  OdDb::LineWeight lineWeight() const override { return m_lineWeight; }
  void setLineWeight(OdDb::LineWeight weight) override;
  OdString layer() const override { return m_layer; }
  void setLayer(const OdString& name) override;
  OdCmTransparency transparency() const override { return m_transparency; }
  void setTransparency(const OdCmTransparency& transparency) override;
  double thickness() const override { return m_thickness; }
  void setThickness(double thickness) override;

  bool hasPolyline() const override { return m_wrapper.hasPolyline(); }
  QString currentKeyword() const override { return m_manager.currentKeyword(); }
  OdGePoint3d getPoint() override;
  double getReal() override;
  kvnIPolylineWrapper& wrapper() override { return m_wrapper; }
  void promptChanged() override;
  bool hasOption(OdUInt32 bits) const override { return (m_options & bits) != 0; }
  bool hasAnyOption(OdUInt32 bits) const override { return (m_options & bits) != 0; }
  int insertMode() const override { return m_insertMode; }
  void setInsertMode(int mode) override { m_insertMode = mode; }
  double startWidth() const override { return m_startWidth; }
  void setStartWidth(double width) override { m_startWidth = width; }
  double endWidth() const override { return m_endWidth; }
  void setEndWidth(double width) override { m_endWidth = width; }
  int snapMode() const override { return m_snapMode; }
  void setSnapMode(int mode) override { m_snapMode = mode; }
  int closingKind() const override { return m_closingKind; }
  void setClosingKind(int kind) override { m_closingKind = kind; }
  OdString availableKeyword(int kind) const override;
  bool isModeAvailable(int kind) const override { return m_manager.isModeAvailable(kind); }
  void updateViews() override;
  OdEdPointTrackerPtr createTracker() override;

private:
  void visitSettings(QSettings& settings, bool write);
  QStringList promptKeywords(bool withExit) const;

  OdDbDatabasePtr m_db;
  OdDbUserIO* m_userIO;
  OdUInt32 m_options;
  OdString m_settingsName;
  int m_insertMode = 0;
  std::vector<OdDbObjectId> m_linetypeIds;
  OdCmColor m_color;
  OdString m_linetype;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLayer;
  OdCmTransparency m_transparency;
  OdString m_layer;
  double m_startWidth = 0.0, m_endWidth = 0.0;
  double m_thickness = 0.0;
  int m_snapMode = 0;
  int m_closingKind = 1;
  CActivityManager m_manager;
  kvnPolylineWrapper m_wrapper;
};

} // namespace PL

#endif
