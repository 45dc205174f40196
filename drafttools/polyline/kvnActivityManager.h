#ifndef KVN_ACTIVITY_MANAGER_H
#define KVN_ACTIVITY_MANAGER_H

// The segment modes of the polyline tool. The manager holds the current
// step (an activity), the prompt and keywords of that step, and the rubber
// band the next point prompt shows; each step takes one point or number,
// changes the polyline through the wrapper and hands over to the next step.
//
//   CActivityManager manager(&viewModel);
//   manager.setActivity(manager.createActivity(PL::StartActivity));
//   while (manager.isRunning())
//     manager.inputKind() == 1 ? manager.onPoint(viewModel.getPoint()) : manager.onValue(viewModel.getReal());
#include "kvnPolylineInterfaces.h"

#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace MacroPolygon {

class IActivity
{
public:
  virtual ~IActivity() = default;
  virtual void onEnter() = 0;
  virtual void onLeave() = 0;
  virtual void onValue(double value) = 0;
  virtual void onPoint(const OdGePoint3d& point) = 0;
  // 1 a point, 2 a number.
  virtual int inputKind() const = 0;
  virtual OdInt32 kind() const = 0;
};

} // namespace MacroPolygon

class CActivityManager
{
public:
  // What the next point prompt previews; points in world coordinates.
  struct IRubberType
  {
    explicit IRubberType(OdInt32 k) : kind(k) {}
    virtual ~IRubberType() = default;
    OdInt32 kind;
  };
  struct COffRubber : IRubberType
  {
    COffRubber() : IRubberType(0) {}
  };
  struct CLineRubber : IRubberType
  {
    explicit CLineRubber(const OdGePoint3d& s) : IRubberType(1), start(s) {}
    OdGePoint3d start;
  };
  // secondOnArc: the second point lies on the arc and the cursor is its end.
  struct CArcRubber : IRubberType
  {
    CArcRubber(const OdGePoint3d& f, const OdGePoint3d& s, bool onArc)
      : IRubberType(2), first(f), second(s), secondOnArc(onArc)
    {
    }
    OdGePoint3d first, second;
    bool secondOnArc;
  };
  struct CArcTanRubber : IRubberType
  {
    CArcTanRubber(const OdGePoint3d& s, const OdGeVector3d& t) : IRubberType(3), start(s), tangent(t) {}
    OdGePoint3d start;
    OdGeVector3d tangent;
  };
  struct CArcTanToSegmentRubber : IRubberType
  {
    CArcTanToSegmentRubber(const OdGePoint3d& last, const OdGePoint3d& first)
      : IRubberType(4), lastVertex(last), segmentStart(first)
    {
    }
    OdGePoint3d lastVertex, segmentStart;
  };

  explicit CActivityManager(PL::kvnIPolyLineViewModel* viewModel);
  ~CActivityManager();
  CActivityManager(const CActivityManager&) = delete;
  CActivityManager& operator=(const CActivityManager&) = delete;

  // Takes ownership; null lets the current step leave.
  void setActivity(MacroPolygon::IActivity* activity);
  MacroPolygon::IActivity* activity() const { return m_activity.get(); }
  // The first step of a mode; kinds 9 and 10 act at once and give the step
  // to resume. Null for other kinds.
  MacroPolygon::IActivity* createActivity(int kind);
  MacroPolygon::IActivity* reselectActivity(int vertexCount);
  // The mode that may run at the vertex count (kind 0: the current one).
  int modeFor(int vertexCount, int kind) const;
  bool isModeAvailable(int kind) const;
  int modeFromKeyword(const OdString& keyword) const;
  OdString keywordOfMode(int kind) const;
  QString currentKeyword() const;

  void setPrompt(const QString& prompt);
  const QString& prompt() const { return m_prompt; }
  const QStringList& keywords() const { return m_keywords; }
  void setRunning() { m_running = true; }
  bool isRunning();
  int inputKind() const;
  void onPoint(const OdGePoint3d& point);
  void onValue(double value);
  const IRubberType* rubber() const { return m_rubber.get(); }
  // Takes ownership.
  void setRubber(IRubberType* rubber) { m_rubber.reset(rubber); }

  PL::kvnIPolyLineViewModel& viewModel() const { return *m_viewModel; }
  PL::kvnIPolylineWrapper& wrapper() const { return m_viewModel->wrapper(); }
  // The wrapper's vertex count, 0 without a polyline.
  OdUInt32 vertexCount() const;

private:
  std::unique_ptr<MacroPolygon::IActivity> m_activity;
  bool m_running = true;
  QStringList m_keywords;
  QString m_prompt;
  PL::kvnIPolyLineViewModel* m_viewModel;
  std::unique_ptr<IRubberType> m_rubber;
};

#endif
