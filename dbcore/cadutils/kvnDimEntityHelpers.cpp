#include "kvnDimEntityHelpers.h"

#include "kvnNameTables.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdResBuf.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace kvn {
namespace utils {
namespace dim {

namespace {

const QString kMeasurement = QStringLiteral("<>");
const QString kBelowMarker = QStringLiteral("\\X");

OdString od(const QString& text) { return OdString::fromQString(text); }

PrefixSuffix splitPost(const QString& post)
{
  // A unit text alone follows the measurement.
  if (!post.contains(kMeasurement))
    return {OdString(), od(post)};
  return splitAtMeasurement(od(post), od(kMeasurement));
}

template <class T> PrefixSuffix dimPostOf(const T* p)
{
  return splitPost(p->dimpost().toQString().remove(kBelowMarker));
}

template <class T> PrefixSuffix dimAPostOf(const T* p) { return splitPost(p->dimapost().toQString()); }

template <class T> void setPost(T* p, const OdString& prefix, const OdString& suffix, bool below)
{
  p->setDimpost(prefix + od(kMeasurement) + suffix + (below ? od(kBelowMarker) : OdString()));
}

template <class T> void setBelow(T* p, bool below)
{
  QString post = p->dimpost().toQString().remove(kBelowMarker);
  if (post.count(kMeasurement) > 1)
  {
    // Parts that cannot be told apart stay as they are.
    p->setDimpost(od(below ? post + kBelowMarker : post));
    return;
  }
  const PrefixSuffix parts = dimPostOf(p);
  setPost(p, parts.first, parts.second, below);
}


bool annotative(const OdDbObject* p)
{
  OdDbAnnotativeObjectPEPtr pe = OdDbAnnotativeObjectPE::cast(p);
  return !pe.isNull() && pe->annotative(p);
}

bool zeroScale(double scale) { return std::fabs(scale) <= 1e-10; }

template <class T> TextList precisionsOf(const T* p)
{
  TextList list;
  linearPrecisionList(p->dimlunit(), list);
  return list;
}

} // namespace

PrefixSuffix splitAtMeasurement(const OdString& text, const OdString& separator)
{
  const QString sep = separator.toQString();
  const QString t = text.toQString();
  if (sep.isEmpty() || !t.contains(sep))
    return {};
  const QStringList parts = t.split(sep, Qt::KeepEmptyParts);
  if (parts.size() != 2)
    return {};
  return {od(parts[0]), od(parts[1])};
}

PrefixSuffix splitDimPost(const OdDbDimStyleTableRecord* pStyle) { return dimPostOf(pStyle); }
PrefixSuffix splitDimPost(const OdDbDimension* pDim) { return dimPostOf(pDim); }
PrefixSuffix splitDimAPost(const OdDbDimStyleTableRecord* pStyle) { return dimAPostOf(pStyle); }
PrefixSuffix splitDimAPost(const OdDbDimension* pDim) { return dimAPostOf(pDim); }

bool endsWithBelowMarker(const OdDbDimStyleTableRecord* pStyle)
{
  return pStyle->dimpost().toQString().endsWith(kBelowMarker);
}
bool endsWithBelowMarker(const OdDbDimension* pDim) { return pDim->dimpost().toQString().endsWith(kBelowMarker); }

void setDimPost(OdDbDimStyleTableRecord* pStyle, const OdString& prefix, const OdString& suffix, bool below)
{
  setPost(pStyle, prefix, suffix, below);
}
void setDimPost(OdDbDimension* pDim, const OdString& prefix, const OdString& suffix, bool below)
{
  setPost(pDim, prefix, suffix, below);
}
void setDimAPost(OdDbDimStyleTableRecord* pStyle, const OdString& prefix, const OdString& suffix)
{
  pStyle->setDimapost(prefix + od(kMeasurement) + suffix);
}
void setDimAPost(OdDbDimension* pDim, const OdString& prefix, const OdString& suffix)
{
  pDim->setDimapost(prefix + od(kMeasurement) + suffix);
}
void setBelowPrimary(OdDbDimStyleTableRecord* pStyle, bool below) { setBelow(pStyle, below); }
void setBelowPrimary(OdDbDimension* pDim, bool below) { setBelow(pDim, below); }

int fitOptionIndex(const OdDbDimStyleTableRecord* pStyle) { return pStyle->dimtix() ? 4 : int(pStyle->dimatfit()); }
int fitOptionIndex(const OdDbDimension* pDim) { return pDim->dimtix() ? 4 : int(pDim->dimatfit()); }

bool scaleToLayout(const OdDbDimStyleTableRecord* pStyle)
{
  return !annotative(pStyle) && zeroScale(pStyle->dimscale());
}
bool scaleToLayout(const OdDbDimension* pDim) { return !annotative(pDim) && zeroScale(pDim->dimscale()); }
bool useOverallScale(const OdDbDimStyleTableRecord* pStyle)
{
  return !annotative(pStyle) && !zeroScale(pStyle->dimscale());
}
bool useOverallScale(const OdDbDimension* pDim) { return !annotative(pDim) && !zeroScale(pDim->dimscale()); }

std::optional<unsigned> findSeparatorIndex(const OdString& text, bool byLabel, const SeparatorTable& table)
{
  for (unsigned i = 0; i < table.size(); ++i)
    if (db::equalsNoCase(text, byLabel ? table[i].first : table[i].second))
      return i;
  return std::nullopt;
}

int suppressZeroFeet(int value, bool suppress)
{
  // Low bits: 0 both zeros left out, 1 both kept, 2 feet kept, 3 inches kept.
  const int b = value & 3;
  const bool set = (b == 1 || b == 3) ? suppress : !suppress;
  return set ? (value | 2) : (value & ~2);
}

int suppressZeroInches(int value, bool suppress)
{
  const int b = value & 3;
  const int low = (b == 1 || b == 2) ? (suppress ? 2 : 1) : (suppress ? 0 : 3);
  return (value & ~3) | low;
}

bool hasPostXMarker(const OdString& post)
{
  const QString text = post.toQString();
  const int at = text.indexOf(kBelowMarker);
  return at >= 0 && at == text.size() - 2;
}
bool hasPostXMarker(const OdDbDimStyleTableRecord* pStyle) { return hasPostXMarker(pStyle->dimpost()); }
bool hasPostXMarker(const OdDbDimension* pDim) { return hasPostXMarker(pDim->dimpost()); }

TextList precisionList(const OdDbDimStyleTableRecord* pStyle) { return precisionsOf(pStyle); }
TextList precisionList(const OdDbDimension* pDim) { return precisionsOf(pDim); }
std::optional<unsigned> precisionIndex(const OdString& text, const OdDbDimStyleTableRecord* pStyle)
{
  return db::indexOfText(text, precisionList(pStyle));
}
std::optional<unsigned> precisionIndex(const OdString& text, const OdDbDimension* pDim)
{
  return db::indexOfText(text, precisionList(pDim));
}

namespace {

// The dimension kinds with their own extension-line points, rotated ones
// among the aligned.
template <class F> auto withXLinePoints(const OdDbDimension* pDim, F f) -> std::optional<OdGePoint3d>
{
  if (const OdDbAlignedDimension* p = OdDbAlignedDimension::cast(pDim).get())
    return f(p);
  if (const OdDb3PointAngularDimension* p = OdDb3PointAngularDimension::cast(pDim).get())
    return f(p);
  if (const OdDbArcDimension* p = OdDbArcDimension::cast(pDim).get())
    return f(p);
  return std::nullopt;
}

template <class F> void withWritableXLinePoints(OdDbDimension* pDim, F f)
{
  if (OdDbAlignedDimension* p = OdDbAlignedDimension::cast(pDim).get())
    f(p);
  else if (OdDb3PointAngularDimension* p = OdDb3PointAngularDimension::cast(pDim).get())
    f(p);
  else if (OdDbArcDimension* p = OdDbArcDimension::cast(pDim).get())
    f(p);
}

} // namespace

std::optional<OdGePoint3d> getDimLinePoint(const OdDbDimension* pDim)
{
  if (const OdDbAlignedDimension* p = OdDbAlignedDimension::cast(pDim).get())
    return p->dimLinePoint();
  if (const OdDb3PointAngularDimension* p = OdDb3PointAngularDimension::cast(pDim).get())
    return p->arcPoint();
  if (const OdDbArcDimension* p = OdDbArcDimension::cast(pDim).get())
    return p->arcPoint();
  if (const OdDb2LineAngularDimension* p = OdDb2LineAngularDimension::cast(pDim).get())
    return p->arcPoint();
  return std::nullopt;
}

void setDimLinePoint(OdDbDimension* pDim, const OdGePoint3d& point)
{
  if (OdDbAlignedDimension* p = OdDbAlignedDimension::cast(pDim).get())
    p->setDimLinePoint(point);
  else if (OdDb3PointAngularDimension* p = OdDb3PointAngularDimension::cast(pDim).get())
    p->setArcPoint(point);
  else if (OdDbArcDimension* p = OdDbArcDimension::cast(pDim).get())
    p->setArcPoint(point);
  else if (OdDb2LineAngularDimension* p = OdDb2LineAngularDimension::cast(pDim).get())
    p->setArcPoint(point);
}

std::optional<OdGePoint3d> getExtLine1Point(const OdDbDimension* pDim)
{
  if (const OdDb2LineAngularDimension* p = OdDb2LineAngularDimension::cast(pDim).get())
    return p->xLine1End();
  return withXLinePoints(pDim, [](const auto* p) { return std::optional<OdGePoint3d>(p->xLine1Point()); });
}

std::optional<OdGePoint3d> getExtLine2Point(const OdDbDimension* pDim)
{
  if (const OdDb2LineAngularDimension* p = OdDb2LineAngularDimension::cast(pDim).get())
    return p->xLine2End();
  return withXLinePoints(pDim, [](const auto* p) { return std::optional<OdGePoint3d>(p->xLine2Point()); });
}

void setExtLine1Point(OdDbDimension* pDim, const OdGePoint3d& point)
{
  withWritableXLinePoints(pDim, [&point](auto* p) { p->setXLine1Point(point); });
}

void setExtLine2Point(OdDbDimension* pDim, const OdGePoint3d& point)
{
  withWritableXLinePoints(pDim, [&point](auto* p) { p->setXLine2Point(point); });
}

bool isAnnotativeObject(const OdDbObject* pObject) { return pObject && annotative(pObject); }

void setDimGridStartPoint(OdDbDimension* pDim, const OdGePoint3d& point)
{
  if (OdDb2LineAngularDimension* p = OdDb2LineAngularDimension::cast(pDim).get())
    p->setXLine1End(point);
  else
    setExtLine1Point(pDim, point);
}

void setDimGridEndPoint(OdDbDimension* pDim, const OdGePoint3d& point)
{
  if (OdDb2LineAngularDimension* p = OdDb2LineAngularDimension::cast(pDim).get())
    p->setXLine2End(point);
  else
    setExtLine2Point(pDim, point);
}

namespace {

const OdChar kTalnApp[] = OD_T("ACAD_DSTYLE_DIMTALN");
const OdChar kAcadApp[] = OD_T("ACAD");

bool isItem(const OdResBuf* pRb, int code, const OdChar* text)
{
  return pRb && pRb->restype() == code && pRb->dataKind() == OdResBuf::kStringValue && !pRb->getString().iCompare(text);
}

} // namespace

bool hasDimStyleOverrides(const OdDbObject* pObject)
{
  if (!pObject)
    return false;
  if (!pObject->xData(kTalnApp).isNull())
    return true;
  OdResBufPtr chain = pObject->xData(kAcadApp);
  if (chain.isNull())
    return false;
  for (const OdResBuf* pRb = chain->nextPtr(); pRb; pRb = pRb->nextPtr())
    if (isItem(pRb, 1000, OD_T("DSTYLE")))
      return true;
  return false;
}

bool clearDimStyleOverrides(OdDbObject* pObject)
{
  if (!pObject || !pObject->isWriteEnabled())
    return false;
  if (!pObject->xData(kTalnApp).isNull())
    pObject->setXData(OdResBuf::newRb(1001, kTalnApp));
  OdResBufPtr chain = pObject->xData(kAcadApp);
  if (chain.isNull())
    return false;
  OdResBuf* pBefore = chain.get();
  while (pBefore->nextPtr() && !isItem(pBefore->nextPtr(), 1000, OD_T("DSTYLE")))
    pBefore = pBefore->nextPtr();
  OdResBuf* pStart = pBefore->nextPtr();
  if (!pStart || !isItem(pStart->nextPtr(), 1002, OD_T("{")))
    return false;
  OdResBuf* pClose = pStart->nextPtr()->nextPtr();
  while (pClose && !isItem(pClose, 1002, OD_T("}")))
    pClose = pClose->nextPtr();
  if (!pClose)
    return false;
  OdResBufPtr rest = pClose->next();
  if (rest.isNull() && pBefore == chain.get())
  {
    pObject->setXData(OdResBuf::newRb(1001, kAcadApp));
    return true;
  }
  pBefore->setNext(rest.get());
  pObject->setXData(chain);
  return true;
}

} // namespace dim

std::optional<OdGePoint3d> dimXLine1Point(const OdDbObject* pObject)
{
  return dim::getExtLine1Point(OdDbDimension::cast(pObject).get());
}

std::optional<OdGePoint3d> dimXLine2Point(const OdDbObject* pObject)
{
  return dim::getExtLine2Point(OdDbDimension::cast(pObject).get());
}

void setDimXLine1Point(OdDbObject* pObject, const OdGePoint3d& point)
{
  dim::setExtLine1Point(OdDbDimension::cast(pObject).get(), point);
}

void setDimXLine2Point(OdDbObject* pObject, const OdGePoint3d& point)
{
  dim::setExtLine2Point(OdDbDimension::cast(pObject).get(), point);
}

} // namespace utils
} // namespace kvn
