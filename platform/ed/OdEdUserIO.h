#ifndef OD_ED_USER_IO_H
#define OD_ED_USER_IO_H

// Prompts and output of a command. Every prompt takes a prompt text, option
// bits (OdEd.h), a default, a keyword list ("Local1 Local2 _ Global1 Global2",
// see OdEdKeywordList) and an optional tracker, and ends in one of these ways:
//   - an answer of the prompt's kind: returned;
//   - a keyword of the list: OdEdKeyword (getKeyword returns its index instead);
//   - an empty answer: the default when there is one and OdEd::kInpThrowEmpty
//     is not set, otherwise OdEdEmptyInput;
//   - other text: with OdEd::kInpThrowOther OdEdOtherInput with the text,
//     otherwise an error line and the prompt asks again (also for a leading
//     part shared by two keywords);
//   - cancel: OdEdCancel.
#include "OdCmColor.h"
#include "OdEd.h"
#include "OdEdInputTracker.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"
#include "OdRxObject.h"
#include "OdSSetTracker.h"
#include "OdString.h"

class OdDbSelectionSet;
typedef OdSmartPtr<OdDbSelectionSet> OdDbSelectionSetPtr;

class OdEdUserIO : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdEdUserIO);

  // The index of the chosen keyword; defVal (-1 for none) answers an empty answer.
  virtual int getKeyword(const OdString& prompt, const OdString& keywords, int defVal = -1,
                         int options = OdEd::kInpDefault, OdEdIntegerTracker* pTracker = nullptr) = 0;
  virtual int getInt(const OdString& prompt, int options = OdEd::kInpDefault, int defVal = 0,
                     const OdString& keywords = OdString::kEmpty, OdEdIntegerTracker* pTracker = nullptr) = 0;
  virtual double getReal(const OdString& prompt, int options = OdEd::kInpDefault, double defVal = 0.0,
                         const OdString& keywords = OdString::kEmpty, OdEdRealTracker* pTracker = nullptr) = 0;
  virtual OdString getString(const OdString& prompt, int options = OdEd::kInpDefault,
                             const OdString& defVal = OdString::kEmpty, const OdString& keywords = OdString::kEmpty,
                             OdEdStringTracker* pTracker = nullptr) = 0;
  // A point typed as "x,y[,z]", "@dx,dy[,dz]" (from the last point), "d<a" or
  // "@d<a" (polar, degrees), or picked. The answer becomes the last point.
  virtual OdGePoint3d getPoint(const OdString& prompt, int options = OdEd::kInpDefault,
                               const OdGePoint3d* pDefVal = nullptr, const OdString& keywords = OdString::kEmpty,
                               OdEdPointTracker* pTracker = nullptr) = 0;
  // A typed number, or a point: its distance from the last point.
  virtual double getDist(const OdString& prompt, int options = OdEd::kInpDefault, double defVal = 0.0,
                         const OdString& keywords = OdString::kEmpty, OdEdRealTracker* pTracker = nullptr) = 0;
  // Radians. Typed in degrees, or a point: the direction from the last point in XY.
  virtual double getAngle(const OdString& prompt, int options = OdEd::kInpDefault, double defVal = 0.0,
                          const OdString& keywords = OdString::kEmpty, OdEdRealTracker* pTracker = nullptr) = 0;
  // options: OdEd::kGfpForOpen or OdEd::kGfpForSave (a save gets the default
  // extension when the answer has none). An empty answer gives fileName.
  virtual OdString getFilePath(const OdString& prompt, int options = OdEd::kGfpForOpen,
                               const OdString& dialogCaption = OdString::kEmpty,
                               const OdString& defExt = OdString::kEmpty,
                               const OdString& fileName = OdString::kEmpty,
                               const OdString& filter = OdString::kEmpty,
                               const OdString& keywords = OdString::kEmpty,
                               OdEdStringTracker* pTracker = nullptr) = 0;
  // A colour index 0..256, "ByLayer", "ByBlock" or "r,g,b".
  virtual OdCmColor getColor(const OdString& prompt, int options = OdEd::kInpDefault,
                             const OdCmColor* pDefVal = nullptr, const OdString& keywords = OdString::kEmpty,
                             OdEdColorTracker* pTracker = nullptr) = 0;

  // A line of output, and an error line.
  virtual void putString(const OdString& text) = 0;
  virtual void putError(const OdString& text) { putString(text); }
};
typedef OdSmartPtr<OdEdUserIO> OdEdUserIOPtr;

// The user input of a drawing: selections and the last point.
class OdDbUserIO : public OdEdUserIO
{
public:
  ODRX_DECLARE_MEMBERS(OdDbUserIO);

  // The selection the user makes. Picks add objects (the tracker may veto
  // each), deselections take them out; an empty answer ends the prompt (with
  // OdEd::kSelSinglePass or kSelSingleEntity the first selection does). Ending
  // with nothing selected gives the default set when given, an empty set with
  // OdEd::kSelAllowEmpty, and OdEdEmptyInput otherwise. pPoints, when given,
  // receives the picked points.
  virtual OdDbSelectionSetPtr select(const OdString& prompt = OdString::kEmpty, int options = OdEd::kSelDefault,
                                     const OdDbSelectionSet* pDefVal = nullptr,
                                     const OdString& keywords = OdString::kEmpty,
                                     OdSSetTracker* pTracker = nullptr, OdGePoint3dArray* pPoints = nullptr) = 0;

  // The base of relative points and of distances and angles given as points.
  virtual OdGePoint3d getLastPoint() const = 0;
  virtual void setLastPoint(const OdGePoint3d& point) = 0;
};
typedef OdSmartPtr<OdDbUserIO> OdDbUserIOPtr;

#endif
