#ifndef EX_DB_USER_IO_H
#define EX_DB_USER_IO_H

// The user input of the platform: every prompt reads its answers from an
// input source (the console, a view, a script) and follows the rules of
// OdEdUserIO.h; output goes to the same source.
#include "OdDbSelectionSet.h"
#include "OdEdInputSource.h"
#include "OdEdUserIO.h"

#include <functional>

class ExDbUserIO : public OdDbUserIO
{
public:
  // pDb is the drawing of the selections (may be null; not held).
  static OdSmartPtr<ExDbUserIO> createObject(OdEdInputSource* pSource, OdDbDatabase* pDb = nullptr);

  OdEdInputSource* inputSource() const { return m_pSource.get(); }

  int getKeyword(const OdString& prompt, const OdString& keywords, int defVal = -1,
                 int options = OdEd::kInpDefault, OdEdIntegerTracker* pTracker = nullptr) override;
  int getInt(const OdString& prompt, int options = OdEd::kInpDefault, int defVal = 0,
             const OdString& keywords = OdString::kEmpty, OdEdIntegerTracker* pTracker = nullptr) override;
  double getReal(const OdString& prompt, int options = OdEd::kInpDefault, double defVal = 0.0,
                 const OdString& keywords = OdString::kEmpty, OdEdRealTracker* pTracker = nullptr) override;
  OdString getString(const OdString& prompt, int options = OdEd::kInpDefault,
                     const OdString& defVal = OdString::kEmpty, const OdString& keywords = OdString::kEmpty,
                     OdEdStringTracker* pTracker = nullptr) override;
  OdGePoint3d getPoint(const OdString& prompt, int options = OdEd::kInpDefault, const OdGePoint3d* pDefVal = nullptr,
                       const OdString& keywords = OdString::kEmpty, OdEdPointTracker* pTracker = nullptr) override;
  double getDist(const OdString& prompt, int options = OdEd::kInpDefault, double defVal = 0.0,
                 const OdString& keywords = OdString::kEmpty, OdEdRealTracker* pTracker = nullptr) override;
  double getAngle(const OdString& prompt, int options = OdEd::kInpDefault, double defVal = 0.0,
                  const OdString& keywords = OdString::kEmpty, OdEdRealTracker* pTracker = nullptr) override;
  OdString getFilePath(const OdString& prompt, int options = OdEd::kGfpForOpen,
                       const OdString& dialogCaption = OdString::kEmpty, const OdString& defExt = OdString::kEmpty,
                       const OdString& fileName = OdString::kEmpty, const OdString& filter = OdString::kEmpty,
                       const OdString& keywords = OdString::kEmpty, OdEdStringTracker* pTracker = nullptr) override;
  OdCmColor getColor(const OdString& prompt, int options = OdEd::kInpDefault, const OdCmColor* pDefVal = nullptr,
                     const OdString& keywords = OdString::kEmpty, OdEdColorTracker* pTracker = nullptr) override;
  void putString(const OdString& text) override;
  void putError(const OdString& text) override;

  OdDbSelectionSetPtr select(const OdString& prompt = OdString::kEmpty, int options = OdEd::kSelDefault,
                             const OdDbSelectionSet* pDefVal = nullptr, const OdString& keywords = OdString::kEmpty,
                             OdSSetTracker* pTracker = nullptr, OdGePoint3dArray* pPoints = nullptr) override;

  OdGePoint3d getLastPoint() const override { return m_lastPoint; }
  void setLastPoint(const OdGePoint3d& point) override { m_lastPoint = point; }

  // Reads a typed point: "x,y[,z]", "@dx,dy[,dz]" or "@" (from the last
  // point), "d<a" or "@d<a" (polar, angle in degrees, in XY). With a
  // drawing the numbers are in its current UCS (absolute from its origin,
  // relative and polar along its axes); the point is in world coordinates.
  static bool parsePoint(const OdString& text, const OdGePoint3d& lastPoint, OdGePoint3d& point,
                         const OdDbDatabase* pUcsOf = nullptr);

protected:
  ExDbUserIO() = default;

private:
  // One answer of the source turned into a value: true with the value, or
  // false with the error line to show.
  template <class T>
  using Accept = std::function<bool(const OdEdInputEvent& event, T& value, OdString& error)>;
  using Hover = std::function<void(const OdEdInputEvent& event)>;

  template <class T>
  T run(OdEdPromptInfo info, OdEdInputTracker* pTracker, const T* pDefault, const Accept<T>& accept,
        const Hover& hover);

  OdEdInputSourcePtr m_pSource;
  OdDbDatabase* m_pDb = nullptr;
  OdGePoint3d m_lastPoint;
};
typedef OdSmartPtr<ExDbUserIO> ExDbUserIOPtr;

#endif
