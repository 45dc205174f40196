#ifndef OD_ED_INPUT_TRACKER_H
#define OD_ED_INPUT_TRACKER_H

// Trackers follow a prompt while it runs. The user input calls, for one prompt:
// addDrawables(view) once when the prompt starts, setValue for every
// intermediate value the input source delivers (cursor moves, typing), and
// removeDrawables(view) once when the prompt ends, by an answer, a keyword,
// a cancel, an empty answer or an error. Both drawable calls happen only when
// the input source has a view (headless sources have none).
//
// The trackers leave reference counting to the concrete class: wrap them in
// OdStaticRxObject (on the stack or as members) or OdRxObjectImpl.
#include "OdGePoint3d.h"
#include "OdRxObject.h"
#include "OdString.h"

class OdGsView;  // the graphics view (platform/gs)
class OdCmColor;

class OdEdInputTracker : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdEdInputTracker);

  // Puts the tracker's preview into the view; answers how many drawables it added.
  virtual int addDrawables(OdGsView* pView) = 0;
  virtual void removeDrawables(OdGsView* pView) = 0;
};
typedef OdSmartPtr<OdEdInputTracker> OdEdInputTrackerPtr;

class OdEdPointTracker : public OdEdInputTracker
{
public:
  ODRX_DECLARE_MEMBERS(OdEdPointTracker);

  // The cursor is at pt (world coordinates).
  virtual void setValue(const OdGePoint3d& pt) = 0;
};
typedef OdSmartPtr<OdEdPointTracker> OdEdPointTrackerPtr;

// A point tracker with a base point: the prompt draws its rubber band or
// frame from basePoint() instead of the last point.
class OdEdPointDefTracker : public OdEdPointTracker
{
public:
  ODRX_DECLARE_MEMBERS(OdEdPointDefTracker);

  virtual OdGePoint3d basePoint() const = 0;
};
typedef OdSmartPtr<OdEdPointDefTracker> OdEdPointDefTrackerPtr;

class OdEdStringTracker : public OdEdInputTracker
{
public:
  ODRX_DECLARE_MEMBERS(OdEdStringTracker);

  // The text typed so far.
  virtual void setValue(const OdString& value) = 0;
  // Shows or hides the text cursor of the preview.
  virtual void setCursor(bool /*showCursor*/) {}
};
typedef OdSmartPtr<OdEdStringTracker> OdEdStringTrackerPtr;

class OdEdIntegerTracker : public OdEdInputTracker
{
public:
  ODRX_DECLARE_MEMBERS(OdEdIntegerTracker);
  virtual void setValue(int value) = 0;
};
typedef OdSmartPtr<OdEdIntegerTracker> OdEdIntegerTrackerPtr;

// Reals, distances and angles (radians).
class OdEdRealTracker : public OdEdInputTracker
{
public:
  ODRX_DECLARE_MEMBERS(OdEdRealTracker);
  virtual void setValue(double value) = 0;
};
typedef OdSmartPtr<OdEdRealTracker> OdEdRealTrackerPtr;

class OdEdColorTracker : public OdEdInputTracker
{
public:
  ODRX_DECLARE_MEMBERS(OdEdColorTracker);
  virtual void setValue(const OdCmColor& value) = 0;
};
typedef OdSmartPtr<OdEdColorTracker> OdEdColorTrackerPtr;

#endif
