/*
 * Reads and edits a dimension's style overrides, kept as pairs of group code and value in its
 * extended data, and maps linear dimensions to mode numbers. readDimOverrideSet gathers the codes
 * into a set; isDimVarOverridden and removeDimOverride take that set with a short name, which
 * dimVarGroupCodes turns into a code. The set is a snapshot: a removal does not update it, so it
 * has to be read again afterwards. The mode functions share one numbering, the order of
 * dimensionModeNames.
 */
#include "kvnDimOverrideData.h"

#include "kvnDimPropCatalogue.h"

#include "OdDbDimension.h"
#include "OdResBuf.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

const OdChar* const kAcad = OD_T("ACAD");
const OdChar* const kTaln = OD_T("ACAD_DSTYLE_DIMTALN");

// The text of a text item; empty for items of other kinds.
OdString textOf(const OdResBuf* pRb)
{
  return pRb && pRb->dataKind() == OdResBuf::kStringValue ? pRb->getString() : OdString();
}

bool isItem(const OdResBuf* pRb, int code, const OdChar* text)
{
  // iCompare ignores case and gives 0 when equal; an item that is not text takes part as an empty
  // string.
  return pRb && pRb->restype() == code && !textOf(pRb).iCompare(text);
}

// A 1070 item holding a number that fits 16 bits.
bool codeOf(const OdResBuf* pRb, OdInt16& code)
{
  if (!pRb || pRb->restype() != 1070)
    return false;
  switch (pRb->dataKind())
  {
  case OdResBuf::kInt8Value:
  case OdResBuf::kInt16Value:
  case OdResBuf::kInt32Value:
  case OdResBuf::kInt64Value:
  {
    const OdInt64 value = pRb->getInt64();
    // Checked before the cast, which would otherwise wrap: 65576 would turn into 40, the code of
    // "scale".
    if (value < std::numeric_limits<OdInt16>::min() || value > std::numeric_limits<OdInt16>::max())
      return false;
    code = OdInt16(value);
    return true;
  }
  default: return false;
  }
}

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

} // namespace

DimOverrideSet readDimOverrideSet(const OdDbObject* pDim)
{
  DimOverrideSet codes;
  if (!pDim)
    return codes;
  const OdResBufPtr acad = pDim->xData(kAcad);
  const OdResBuf* pRb = acad.isNull() ? nullptr : acad->nextPtr();
  while (pRb && textOf(pRb).iCompare(OD_T("DSTYLE")))
    pRb = pRb->nextPtr();
  if (pRb)
  {
    pRb = pRb->nextPtr();
    if (pRb && !textOf(pRb).iCompare(OD_T("{")))
      for (pRb = pRb->nextPtr(); pRb; pRb = pRb->nextPtr())
      {
        if (isItem(pRb, 1002, OD_T("}")))
          break;
        OdInt16 code = 0;
        if (!codeOf(pRb, code))
          break;
        codes.insert(code);
        // Steps onto the value; the loop's own step then moves on to the next code. A value that
        // is itself a 1070 item is therefore not taken for a code.
        pRb = pRb->nextPtr();
        if (!pRb)
          break;
      }
  }
  // DIMTALN lives outside the DSTYLE list, so the presence of its own data is what adds 392.
  if (!pDim->xData(kTaln).isNull())
    codes.insert(dimVarGroupCode(OD_T("taln")));
  return codes;
}

bool isDimVarOverridden(const DimOverrideSet& codes, const OdString& shortName)
{
  const auto& table = dimVarGroupCodes();
  const auto found = table.find(shortName);
  return found != table.end() && codes.count(found->second);
}

bool removeDimOverride(const DimOverrideSet& codes, const OdString& shortName, OdDbObject* pDim)
{
  const auto& table = dimVarGroupCodes();
  const auto found = table.find(shortName);
  if (codes.empty() || shortName.isEmpty() || !pDim || found == table.end())
    return false;
  if (!shortName.iCompare(OD_T("taln")))
  {
    // An application alone clears its data; there is nothing to clear without it.
    if (!pDim->xData(kTaln).isNull())
      pDim->setXData(OdResBuf::newRb(OdResBuf::kDxfRegAppName, kTaln));
    return true;
  }
  const OdInt16 code = found->second;
  if (!codes.count(code))
    return false;
  OdResBufPtr acad = pDim->xData(kAcad);
  if (acad.isNull())
    return false;
  OdResBuf* pRb = acad.get();
  while (pRb && !isItem(pRb, 1000, OD_T("DSTYLE")))
    pRb = pRb->nextPtr();
  if (!pRb || !isItem(pRb->nextPtr(), 1002, OD_T("{")))
    return false;
  // Trails the last item kept, starting at "{", so that even the first pair can be unlinked.
  OdResBuf* pPrevious = pRb->nextPtr();
  for (OdResBuf* pCurrent = pPrevious->nextPtr(); pCurrent;)
  {
    OdInt16 itemCode = 0;
    if (codeOf(pCurrent, itemCode) && itemCode == code)
    {
      // Takes out code and value together: in "{", 40, v, 176, w, "}" removing 40 links "{" to
      // 176. The smart pointer holds the rest of the chain while it is relinked.
      OdResBufPtr rest = pCurrent->nextPtr() ? pCurrent->nextPtr()->next() : OdResBufPtr();
      pPrevious->setNext(rest);
      pCurrent = rest.get();
      // pPrevious stays where it is, so a repeated pair of the same code right behind is unlinked
      // as well.
      continue;
    }
    if (isItem(pCurrent, 1002, OD_T("}")))
    {
      // Written back only once the closing brace is reached; a chain that ends earlier returns
      // false without this call.
      pDim->setXData(acad);
      return true;
    }
    pPrevious = pCurrent->nextPtr();
    pCurrent = pPrevious ? pPrevious->nextPtr() : nullptr;
  }
  return false;
}

OdArray<OdString> dimensionModeNames()
{
  OdArray<OdString> names;
  for (const char* name : {"Aligned", "Horizontal", "Vertical", "Rotated"})
    names.push_back(tr(name));
  return names;
}

int dimensionModeFromName(const OdString& name)
{
  // "Aligned" is not tried: it shares 0 with unknown text.
  int mode = 1;
  for (const char* text : {"Horizontal", "Vertical", "Rotated"})
  {
    if (!name.iCompare(tr(text)))
      return mode;
    ++mode;
  }
  return 0;
}

int dimensionModeOfRotation(double rotation)
{
  const double kQuarter = 1.5707963267948966;
  if (std::fabs(rotation) <= 1e-10)
    return 1;
  // The angle is not normalised first, so pi and -pi/2 both give 3.
  if (std::fabs(rotation - kQuarter) <= 1e-10)
    return 2;
  return 3;
}

int dimensionModeOf(const OdDbDimension* pDim)
{
  // The rotated kind is a kind of aligned one: asked first.
  if (const OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pDim).get())
    return dimensionModeOfRotation(pRotated->rotation());
  if (OdDbAlignedDimension::cast(pDim).get())
    return 0;
  return -1;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
