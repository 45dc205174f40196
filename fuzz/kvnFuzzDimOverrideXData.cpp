// Dimension style override blocks in a dimension's extended data, as any
// drawing may hold them: found, cut out (only the run from "DSTYLE" through
// its "}" goes, or nothing), the DIMTALN data always cleared, and the whole
// chain copied only into a dimension without extended data.
//   byte 0: bit 0 DIMTALN data, bit 1 its application registered, bit 2 the
//           copy's target has data of its own, bit 3 a rotated dimension;
//   then items, each a kind byte (low 3 bits): 0 "DSTYLE", 1 "dstyle",
//   2 "{", 3 "}", 4 a 16-bit code (two bytes), 5 a real (one byte),
//   6 a text (a length byte and its bytes), 7 a control text "DSTYLE".
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDimEntityHelpers.h"
#include "kvnDimStyleCopies.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdResBuf.h"

#include <utility>
#include <vector>

namespace
{
using Items = std::vector<std::pair<int, OdString>>;

Items itemsOf(const OdResBuf* pRb)
{
  Items items;
  for (; pRb; pRb = pRb->nextPtr())
    items.emplace_back(pRb->restype(), pRb->valueText());
  return items;
}

OdResBufPtr chainOf(const uint8_t* data, size_t size)
{
  OdResBufPtr head = OdResBuf::newRb(1001, OD_T("ACAD"));
  OdResBuf* last = head.get();
  for (size_t at = 0; at < size;)
  {
    const int kind = data[at++] & 7;
    OdResBufPtr item;
    switch (kind)
    {
    case 0: item = OdResBuf::newRb(1000, OD_T("DSTYLE")); break;
    case 1: item = OdResBuf::newRb(1000, OD_T("dstyle")); break;
    case 2: item = OdResBuf::newRb(1002, OD_T("{")); break;
    case 3: item = OdResBuf::newRb(1002, OD_T("}")); break;
    case 4:
    {
      const int low = at < size ? data[at++] : 0;
      const int high = at < size ? data[at++] : 0;
      item = OdResBuf::newRb(1070, OdInt16(low | (high << 8)));
      break;
    }
    case 5: item = OdResBuf::newRb(1040, (at < size ? data[at++] : 0) / 4.0); break;
    case 6:
    {
      const size_t length = at < size ? data[at++] : 0;
      const size_t taken = std::min(length, size - at);
      item = OdResBuf::newRb(
        1000, OdString::fromQString(QString::fromLatin1(reinterpret_cast<const char*>(data + at), int(taken))));
      at += taken;
      break;
    }
    default: item = OdResBuf::newRb(1002, OD_T("DSTYLE")); break;
    }
    last = last->setNext(item);
  }
  return head;
}

bool isText(const std::pair<int, OdString>& item, int code, const OdChar* text)
{
  return item.first == code && !item.second.iCompare(text);
}

// The chain without the run a cut takes: from the first "DSTYLE" text, which
// "{" follows, through the next "}". Empty when there is no such run.
bool withoutRun(const Items& before, Items& expected)
{
  size_t start = 1;
  while (start < before.size() && !isText(before[start], 1000, OD_T("DSTYLE")))
    ++start;
  if (start + 1 >= before.size() || !isText(before[start + 1], 1002, OD_T("{")))
    return false;
  size_t close = start + 2;
  while (close < before.size() && !isText(before[close], 1002, OD_T("}")))
    ++close;
  if (close >= before.size())
    return false;
  expected.assign(before.begin(), before.begin() + long(start));
  expected.insert(expected.end(), before.begin() + long(close) + 1, before.end());
  if (expected.size() == 1)
    expected.clear();  // the application name alone: no data
  return true;
}
} // namespace

int kvnFuzzDimOverrideXData(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (size < 1)
    return 0;
  const uint8_t flags = data[0];
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  pDb->newRegApp(OD_T("ACAD"));
  pDb->newRegApp(OD_T("KVN"));
  if (flags & 2)
    pDb->newRegApp(OD_T("ACAD_DSTYLE_DIMTALN"));
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbDimensionPtr pDim = (flags & 8) ? OdDbDimensionPtr(OdDbRotatedDimension::createObject())
                                      : OdDbDimensionPtr(OdDbAlignedDimension::createObject());
  OdDbDimensionPtr pTarget = OdDbAlignedDimension::createObject();
  pDim->setDatabaseDefaults(pDb);
  pTarget->setDatabaseDefaults(pDb);
  space->appendOdDbEntity(pDim);
  space->appendOdDbEntity(pTarget);
  pDim->setXData(chainOf(data + 1, size - 1));
  bool taln = false;
  if (flags & 1)
  {
    OdResBufPtr chain = OdResBuf::newRb(1001, OD_T("ACAD_DSTYLE_DIMTALN"));
    chain->setNext(OdResBuf::newRb(1070, OdInt16(392)))->setNext(OdResBuf::newRb(1070, OdInt16(size & 1)));
    try
    {
      pDim->setXData(chain);
      taln = true;
    }
    catch (const OdError&)
    {
      // Not registered: the dimension has no DIMTALN data.
    }
  }
  if (flags & 4)
  {
    OdResBufPtr own = OdResBuf::newRb(1001, OD_T("KVN"));
    own->setNext(OdResBuf::newRb(1000, OD_T("own")));
    pTarget->setXData(own);
  }

  const Items all = itemsOf(pDim->xData());
  const Items targetBefore = itemsOf(pTarget->xData());
  const bool copied = kvn::utils::dim::copyXDataIfNone(pDim, pTarget);
  if (copied != !(flags & 4))
    kvnFuzzFail("the copy went to a dimension with extended data, or not to one without");
  if (itemsOf(pTarget->xData()) != (copied ? all : targetBefore))
    kvnFuzzFail("the copy is not the whole chain, or the target changed");

  const Items before = itemsOf(pDim->xData(OD_T("ACAD")));
  Items expected;
  const bool hasRun = withoutRun(before, expected);
  bool named = false;
  for (size_t i = 1; i < before.size(); ++i)
    named = named || isText(before[i], 1000, OD_T("DSTYLE"));
  if (kvn::utils::dim::hasDimStyleOverrides(pDim) != (named || taln))
    kvnFuzzFail("the overrides found are not the data's");
  const bool cut = kvn::utils::dim::clearDimStyleOverrides(pDim);
  if (!pDim->xData(OD_T("ACAD_DSTYLE_DIMTALN")).isNull())
    kvnFuzzFail("the DIMTALN data stayed");
  if (cut != hasRun)
    kvnFuzzFail("the answer is not whether a run was cut");
  if (itemsOf(pDim->xData(OD_T("ACAD"))) != (cut ? expected : before))
    kvnFuzzFail("more than the run went, or data changed without a cut");
  return 0;
}

std::vector<std::pair<QString, QByteArray>> kvnFuzzDimOverrideXDataSeeds()
{
  const auto bytes = [](std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
      out.append(char(v));
    return out;
  };
  return {{QStringLiteral("block-alone.bin"), bytes({0, 0, 2, 4, 40, 0, 5, 10, 3})},
          {QStringLiteral("around.bin"), bytes({0x0B, 6, 4, 'k', 'e', 'r', 'b', 0, 2, 4, 41, 0, 5, 8, 3, 6, 1, 'x'})},
          {QStringLiteral("no-closing.bin"), bytes({3, 1, 2, 4, 40, 0, 5, 10})},
          {QStringLiteral("no-opening.bin"), bytes({0, 0, 4, 40, 0, 3})},
          {QStringLiteral("control-dstyle.bin"), bytes({4, 7, 2, 3})},
          {QStringLiteral("taln-only.bin"), bytes({3})},
          {QStringLiteral("two-blocks.bin"), bytes({8, 0, 2, 4, 40, 0, 3, 1, 2, 3})}};
}
