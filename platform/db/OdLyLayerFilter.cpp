/*
 * Decides which layers pass a tree of filters and keeps that tree in an xrecord of the drawing. A
 * filter's expression is parsed at first use into OR-groups of AND-conditions, which are then
 * tested against a layer record; a group goes by a list of layer ids instead. Changes made through
 * a filter climb to the root, and a root that belongs to a manager has the whole tree written
 * again. When the filters are asked for, the manager compares the record with the one it last
 * synchronised and rebuilds the tree if they differ. An OdLyUsedLayersScope lets many USED tests
 * on one thread share a single walk over the drawing.
 */
#include "OdLyLayerFilter.h"

#include "OdDbBlockEntityWalk.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbClassInit.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdDbViewport.h"
#include "OdDbXrecord.h"
#include "OdResBuf.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <cwctype>
#include <unordered_set>
#include <vector>

ODRX_DEFINE_MEMBERS(OdLyLayerFilter, OdRxObject)
ODRX_DEFINE_MEMBERS(OdLyLayerGroup, OdLyLayerFilter)

namespace {

// Deepest level that is written to or accepted from the record, with the root at 0.
const int kMaxDepth = 64;
const unsigned kMaxFilters = 100000;
const unsigned kMaxConditions = 4096;

// ---------------------------------------------------------------------------
// Expressions

enum class Variable
{
  Used,
  Off,
  Locked,
  Frozen,
  Plottable,
  Name,
  Linetype,
  PlotStyleName,
  Lineweight,
  Color
};

// Expects an upper-cased name; v is left unset when the answer is false.
bool variableOf(const OdString& upper, Variable& v)
{
  static const std::pair<const wchar_t*, Variable> names[] = {
    {L"USED", Variable::Used},         {L"OFF", Variable::Off},
    {L"LOCKED", Variable::Locked},     {L"FROZEN", Variable::Frozen},
    {L"PLOTTABLE", Variable::Plottable}, {L"NAME", Variable::Name},
    {L"LINETYPE", Variable::Linetype}, {L"PLOTSTYLENAME", Variable::PlotStyleName},
    {L"LINEWEIGHT", Variable::Lineweight}, {L"COLOR", Variable::Color}};
  for (const auto& n : names)
    if (upper == OdString(n.first))
      return v = n.second, true;
  return false;
}

struct Condition
{
  Variable variable;
  OdString value; // upper-cased
};

// Whether text matches the pattern with * (any run) and ? (one character).
bool wildcardMatch(const OdString& text, const OdString& pattern)
{
  const int n = text.getLength();
  const int m = pattern.getLength();
  // star is the place of the last asterisk and mark the text position up to which it has swallowed
  // characters. On a mismatch the asterisk takes one more character and matching resumes after it.
  // For "WALL-A" and "*-A", mark moves from 0 to 4, then "-A" matches.
  int t = 0, p = 0, star = -1, mark = 0;
  while (t < n)
  {
    if (p < m && (pattern[p] == L'?' || pattern[p] == text[t]))
      ++t, ++p;
    else if (p < m && pattern[p] == L'*')
      star = p++, mark = t;
    else if (star >= 0)
      p = star + 1, t = ++mark;
    else
      return false;
  }
  // Asterisks left over match an empty run, so "WALL" passes "WALL*".
  while (p < m && pattern[p] == L'*')
    ++p;
  return p == m;
}

} // namespace

// The expression read once: OR of AND-groups of conditions.
struct OdLyExpression
{
  // The text this was parsed from; isExpressionReadable compares it with the filter's text to
  // notice a stale result.
  OdString source;
  bool readable = true;
  OdString reason;
  // Empty for a blank expression, which lets layers through, but also after a parse error, so
  // readable has to be looked at first.
  std::vector<std::vector<Condition>> groups;
};

namespace {

void skipBlanks(const OdString& s, int& i)
{
  while (i < s.getLength() && std::iswspace(wint_t(s[i])))
    ++i;
}

bool isNameChar(wchar_t c) { return std::iswalnum(wint_t(c)) || c == L'_'; }

// Reads VARIABLE=="value" conditions joined by AND or OR, without parentheses. OR opens a new
// group, so AND binds tighter: NAME=="A*" AND OFF=="FALSE" OR LOCKED=="TRUE" gives one group of
// two conditions and one group of one. The result is an object even on failure, with readable
// false and a reason.
std::unique_ptr<OdLyExpression> parseExpression(const OdString& text)
{
  auto e = std::make_unique<OdLyExpression>();
  e->source = text;
  auto fail = [&e](const wchar_t* why) {
    e->readable = false;
    e->reason = why;
    e->groups.clear();
  };
  int i = 0;
  skipBlanks(text, i);
  if (i >= text.getLength())
    return e;
  e->groups.emplace_back();
  unsigned count = 0;
  for (;;)
  {
    skipBlanks(text, i);
    const int start = i;
    while (i < text.getLength() && isNameChar(text[i]))
      ++i;
    OdString name = text.mid(start, i - start);
    name.makeUpper();
    Variable variable;
    if (name.isEmpty())
      return fail(L"a variable name is missing"), std::move(e);
    if (!variableOf(name, variable))
      return fail(L"a variable is not known"), std::move(e);
    skipBlanks(text, i);
    if (i + 1 >= text.getLength() || text[i] != L'=' || text[i + 1] != L'=')
      return fail(L"\"==\" is missing"), std::move(e);
    i += 2;
    skipBlanks(text, i);
    if (i >= text.getLength() || text[i] != L'"')
      return fail(L"a value does not begin with a double quote"), std::move(e);
    // There is no escape character, so a value ends at the next double quote and cannot contain
    // one.
    const int close = text.find(L'"', i + 1);
    if (close < 0)
      return fail(L"a value does not end with a double quote"), std::move(e);
    OdString value = text.mid(i + 1, close - i - 1);
    value.makeUpper();
    if (++count > kMaxConditions)
      return fail(L"the expression holds too many conditions"), std::move(e);
    e->groups.back().push_back({variable, value});
    i = close + 1;
    skipBlanks(text, i);
    // The text may end only after a complete condition; a trailing AND or OR goes round the loop
    // again and fails on the missing variable name.
    if (i >= text.getLength())
      return e;
    const int word = i;
    while (i < text.getLength() && isNameChar(text[i]))
      ++i;
    OdString joint = text.mid(word, i - word);
    joint.makeUpper();
    if (joint == OD_T("OR"))
      e->groups.emplace_back();
    else if (joint != OD_T("AND"))
      return fail(L"conditions are not joined by AND or OR"), std::move(e);
  }
}

// What the layer USED test reads while a scope is open.
struct UsedLayers
{
  OdDbDatabase* pDb = nullptr;
  // The walk is put off until the first USED test, so a scope costs no walk when no expression
  // asks for it.
  bool made = false;
  std::unordered_set<OdDbObjectId> ids;
};
// Each thread has its own pointer, so a scope does not affect filters that run on other threads.
thread_local UsedLayers* t_pUsed = nullptr;

// Without an open scope, or for a layer of another drawing than the scope's, the layer is asked
// directly. Inside a scope the collected ids answer, so entities added after the first USED test
// are not noticed until a new scope opens.
bool layerIsUsed(const OdDbLayerTableRecord* pLayer)
{
  OdDbDatabase* pDb = pLayer->database();
  if (!t_pUsed || t_pUsed->pDb != pDb || !pDb)
    return pLayer->isInUse();
  if (!t_pUsed->made)
  {
    t_pUsed->made = true;
    // The current layer and layer zero count as used even when no entity lies on them.
    t_pUsed->ids.insert(pDb->getCLAYER());
    t_pUsed->ids.insert(pDb->getLayerZeroId());
    oddbAnyBlockEntity(pDb, [](const OdDbEntity* pEnt) {
      t_pUsed->ids.insert(pEnt->layerId());
      // A layer frozen in a viewport is referred to by that viewport and therefore counts as used
      // too.
      if (const OdDbViewport* pViewport = dynamic_cast<const OdDbViewport*>(pEnt))
      {
        OdDbObjectIdArray frozen;
        pViewport->getFrozenLayerList(frozen);
        for (const OdDbObjectId& id : frozen)
          t_pUsed->ids.insert(id);
      }
      return false;
    });
  }
  return t_pUsed->ids.count(pLayer->objectId()) != 0;
}

// Gives upper-case text because condition values are upper-cased when parsed. Index colours 1 to 7
// have names, so 1 gives "RED" and 8 gives "8"; a true colour gives its parts, such as
// "255,128,0".
OdString colorText(const OdCmColor& color)
{
  static const wchar_t* const names[] = {L"RED", L"YELLOW", L"GREEN", L"CYAN", L"BLUE", L"MAGENTA", L"WHITE"};
  switch (color.colorMethod())
  {
  case OdCmEntityColor::kByLayer: return OD_T("BYLAYER");
  case OdCmEntityColor::kByBlock: return OD_T("BYBLOCK");
  case OdCmEntityColor::kForeground: return OD_T("FOREGROUND");
  case OdCmEntityColor::kNone: return OD_T("NONE");
  case OdCmEntityColor::kByColor: {
    OdString s;
    s.format(OD_T("%d,%d,%d"), int(color.red()), int(color.green()), int(color.blue()));
    return s;
  }
  case OdCmEntityColor::kByACI: {
    const int index = color.colorIndex();
    if (index >= 1 && index <= 7)
      return names[index - 1];
    OdString s;
    s.format(OD_T("%d"), index);
    return s;
  }
  default: return OdString();
  }
}

bool colorMatches(const OdCmColor& color, const OdString& wanted)
{
  if (colorText(color) == wanted)
    return true;
  // An index colour by its number too ("1" for red).
  if (color.colorMethod() == OdCmEntityColor::kByACI)
  {
    OdString number;
    number.format(OD_T("%d"), int(color.colorIndex()));
    return number == wanted;
  }
  return false;
}

// Positive weights are hundredths of a millimetre: 25 becomes "0.25" and matches "0.25", "0.25MM"
// and "0.25 MM". The comparison is of text with two decimals, so 30 matches "0.30" but not "0.3".
bool lineweightMatches(int weight, OdString wanted)
{
  switch (weight)
  {
  case OdDb::kLnWtByLwDefault: return wanted == OD_T("DEFAULT");
  case OdDb::kLnWtByBlock: return wanted == OD_T("BYBLOCK");
  case OdDb::kLnWtByLayer: return wanted == OD_T("BYLAYER");
  default: break;
  }
  wanted.trimRight();
  if (wanted.getLength() > 2 && wanted.right(2) == OD_T("MM"))
  {
    wanted = wanted.left(wanted.getLength() - 2);
    wanted.trimRight();
  }
  OdString text;
  text.format(OD_T("%.2f"), weight / 100.0);
  return text == wanted;
}

bool conditionHolds(const Condition& c, const OdDbLayerTableRecord* pLayer)
{
  // A value other than TRUE or FALSE holds for no layer, whatever the flag's state; OFF=="YES" is
  // readable but lets nothing through.
  auto flag = [&c](bool b) { return c.value == (b ? OD_T("TRUE") : OD_T("FALSE")); };
  auto upper = [](OdString s) { return s.makeUpper(); };
  switch (c.variable)
  {
  case Variable::Used: return flag(layerIsUsed(pLayer));
  case Variable::Off: return flag(pLayer->isOff());
  case Variable::Locked: return flag(pLayer->isLocked());
  case Variable::Frozen: return flag(pLayer->isFrozen());
  case Variable::Plottable: return flag(pLayer->isPlottable());
  case Variable::Name: return wildcardMatch(upper(pLayer->getName()), c.value);
  case Variable::Linetype: {
    // A layer whose linetype cannot be opened is tested with an empty name, which a pattern such
    // as "*" still matches.
    OdDbLinetypeTableRecordPtr pLinetype = OdDbLinetypeTableRecord::cast(pLayer->linetypeObjectId().openObject());
    return wildcardMatch(pLinetype.isNull() ? OdString() : upper(pLinetype->getName()), c.value);
  }
  case Variable::PlotStyleName: return wildcardMatch(upper(pLayer->plotStyleName()), c.value);
  case Variable::Lineweight: return lineweightMatches(pLayer->lineWeight(), c.value);
  case Variable::Color: return colorMatches(pLayer->color(), c.value);
  }
  return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Filters

OdLyLayerFilter::OdLyLayerFilter() = default;
// Nested filters may live on through pointers held elsewhere, so their raw parent pointers are
// cleared before this object goes.
OdLyLayerFilter::~OdLyLayerFilter()
{
  for (const OdLyLayerFilterPtr& p : m_nested)
    p->m_parent = nullptr;
}

OdLyLayerFilter* OdLyLayerFilter::root()
{
  OdLyLayerFilter* p = this;
  // The climb is limited to 256 steps, so it ends even if parent pointers should form a loop.
  for (int depth = 0; p->m_parent && depth < 4 * kMaxDepth; ++depth)
    p = p->m_parent;
  return p;
}

OdResult OdLyLayerFilter::setName(const OdString& name)
{
  // The record's reader rejects a tree that has an empty name, so such a name must not get in
  // here.
  if (name.isEmpty())
    return eInvalidInput;
  m_name = name;
  treeChanged();
  return eOk;
}

OdResult OdLyLayerFilter::addNested(OdLyLayerFilter* pFilter)
{
  // A filter without a parent can be an ancestor of this one only as its root, so the test against
  // root() is enough to keep loops out. A root that belongs to a manager is refused as well.
  if (!pFilter || pFilter->m_parent || pFilter == this || pFilter == root() || pFilter->m_pManager)
    return eInvalidInput;
  pFilter->m_parent = this;
  m_nested.append(OdLyLayerFilterPtr(pFilter));
  treeChanged();
  return eOk;
}

OdResult OdLyLayerFilter::removeNested(OdLyLayerFilter* pFilter)
{
  for (unsigned i = 0; i < m_nested.size(); ++i)
    if (m_nested[i].get() == pFilter)
    {
      // Holds the filter while it leaves the array; this may be the last reference, and m_parent
      // is still written below.
      OdLyLayerFilterPtr keep = m_nested[i];
      m_nested.removeAt(i);
      treeChanged();
      pFilter->m_parent = nullptr;
      return eOk;
    }
  return eKeyNotFound;
}

OdResult OdLyLayerFilter::setFilterExpression(const OdString& expression)
{
  // Any text is accepted and eOk says nothing about its syntax. An unreadable expression is kept
  // and filed, but passes no layer until it is replaced.
  m_expression = expression;
  m_pParsed.reset();
  treeChanged();
  return eOk;
}

bool OdLyLayerFilter::isExpressionReadable(OdString* pReason) const
{
  if (!m_pParsed || m_pParsed->source != m_expression)
    m_pParsed = parseExpression(m_expression);
  if (pReason)
    *pReason = m_pParsed->reason;
  return m_pParsed->readable;
}

bool OdLyLayerFilter::filter(OdDbLayerTableRecord* pLayer) const
{
  // An unreadable expression rejects each layer while a blank one accepts each, so readability
  // must be tested before the groups are looked at.
  if (!pLayer || !isExpressionReadable())
    return false;
  if (m_pParsed->groups.empty())
    return true;
  for (const auto& group : m_pParsed->groups)
  {
    bool all = true;
    for (const Condition& c : group)
      if (!conditionHolds(c, pLayer))
      {
        all = false;
        break;
      }
    if (all)
      return true;
  }
  return false;
}

bool OdLyLayerGroup::filter(OdDbLayerTableRecord* pLayer) const
{
  // Membership alone decides here; an expression set on a group has no effect on the answer.
  return pLayer && m_ids.contains(pLayer->objectId());
}

OdResult OdLyLayerGroup::addLayerId(const OdDbObjectId& id)
{
  if (id.isNull())
    return eInvalidInput;
  if (m_ids.contains(id))
    return eDuplicateKey;
  m_ids.append(id);
  treeChanged();
  return eOk;
}

OdResult OdLyLayerGroup::removeLayerId(const OdDbObjectId& id)
{
  unsigned at = 0;
  if (!m_ids.find(id, at))
    return eKeyNotFound;
  m_ids.removeAt(at);
  treeChanged();
  return eOk;
}

// ---------------------------------------------------------------------------
// The manager and its record

namespace {
const OdChar* const kRecordKey = OD_T("KVN_LAYER_FILTERS");
// These codes are stored in drawings and tell the reader which field it is looking at, so changing
// a value makes trees already filed unreadable.
enum
{
  kCodeVersion = 90,
  kCodeCurrent = 91,
  kCodeKind = 70,
  kCodeDepth = 71,
  kCodeName = 1,
  kCodeExpression = 300,
  kCodeLayer = 330
};

// Two missing chains count as equal, so a drawing without a record does not cause a reload each
// time.
bool sameChain(const OdResBuf* a, const OdResBuf* b)
{
  for (; a && b; a = a->nextPtr(), b = b->nextPtr())
    if (a->restype() != b->restype() || !a->isEqualValue(b))
      return false;
  return !a && !b;
}

OdLyLayerFilterPtr makeRoot()
{
  OdLyLayerFilterPtr pRoot = OdLyLayerFilter::createObject();
  pRoot->setName(OD_T("All"));
  return pRoot;
}
} // namespace

// Holds the tree in memory and mirrors it in the drawing. The link from root to manager is a raw
// pointer, so it has to be cleared whenever the root is replaced or the manager goes.
class OdLyLayerFilterManagerImpl : public OdLyLayerFilterManager
{
public:
  ~OdLyLayerFilterManagerImpl() override { detach(); }

  OdDbDatabase* m_pDb = nullptr;

  OdResult getFilters(OdLyLayerFilterPtr& pRoot, OdLyLayerFilterPtr& pCurrent) override
  {
    OdResBufPtr pChain = readRecord();
    // The record can change without this manager, and then the tree is built anew. Filters handed
    // out earlier belong to the old tree from then on, and changes to them no longer reach the
    // drawing.
    if (m_root.isNull() || !sameChain(pChain.get(), m_synced.get()))
      load(pChain);
    pRoot = m_root;
    pCurrent = m_current;
    return eOk;
  }

  void setFilters(const OdLyLayerFilterPtr& pRoot, const OdLyLayerFilterPtr& pCurrent) override
  {
    // Only the top of a tree can be taken, since changes are reported to the manager by the
    // topmost filter.
    if (pRoot.isNull() || pRoot->parent())
      return;
    if (pRoot.get() != m_root.get())
    {
      if (pRoot->m_pManager && pRoot->m_pManager != this)
        return;
      detach();
      m_root = pRoot;
      m_root->m_pManager = this;
    }
    // The current filter must hang below the root.
    OdLyLayerFilter* p = pCurrent.get();
    // A null current filter stays null, while one from another tree is replaced by the root.
    m_current = pCurrent.isNull() ? OdLyLayerFilterPtr() : (p->root() == m_root.get() ? pCurrent : m_root);
    store();
  }

  // Writes the tree into the drawing.
  void store()
  {
    // m_storing stops a second store from starting while one is still writing.
    if (!m_pDb || m_root.isNull() || m_storing)
      return;
    m_storing = true;
    try
    {
      OdResBufPtr pFirst = OdResBuf::newRb(kCodeVersion, OdInt32(1));
      OdResBuf* pLast = pFirst.get();
      // The current filter's index is not known yet, so -1 is put in and writeFilter overwrites it
      // on reaching that filter. It stays -1 when the current filter is not in the tree.
      OdResBuf* pCurrentRb = pLast = pLast->setNext(OdResBuf::newRb(kCodeCurrent, OdInt32(-1)));
      OdInt32 index = 0;
      writeFilter(m_root.get(), 0, pLast, index, pCurrentRb);
      OdDbXrecordPtr pRecord = record(true);
      // The chain is read back from the record instead of keeping pFirst, so getFilters later
      // compares two chains that came from the same source.
      if (!pRecord.isNull() && pRecord->setFromRbChain(pFirst, m_pDb) == eOk)
        m_synced = pRecord->rbChain(m_pDb);
    }
    catch (const OdError&)
    {
      // A drawing that refuses the record keeps the tree in memory only.
    }
    m_storing = false;
  }

private:
  OdLyLayerFilterPtr m_root;
  OdLyLayerFilterPtr m_current;
  OdResBufPtr m_synced;
  bool m_storing = false;

  void detach()
  {
    if (!m_root.isNull() && m_root->m_pManager == this)
      m_root->m_pManager = nullptr;
  }

  // Writes each filter before its children, with its depth as the only trace of the structure.
  // Root All with children A and C, where A holds B, gives depths 0, 1, 2, 1; if C is current, its
  // index is 3.
  void writeFilter(const OdLyLayerFilter* f, int depth, OdResBuf*& pLast, OdInt32& index, OdResBuf* pCurrentRb)
  {
    if (f == m_current.get())
      pCurrentRb->setInt32(index);
    ++index;
    pLast = pLast->setNext(OdResBuf::newRb(kCodeKind, OdInt16(f->isIdFilter() ? 1 : 0)));
    pLast = pLast->setNext(OdResBuf::newRb(kCodeDepth, OdInt16(depth)));
    pLast = pLast->setNext(OdResBuf::newRb(kCodeName, f->name()));
    if (const OdLyLayerGroup* g = dynamic_cast<const OdLyLayerGroup*>(f))
    {
      for (const OdDbObjectId& id : g->layerIds())
        pLast = pLast->setNext(OdResBuf::newRb(kCodeLayer, id));
    }
    else
      pLast = pLast->setNext(OdResBuf::newRb(kCodeExpression, f->filterExpression()));
    // Filters nested deeper than kMaxDepth are not filed, as the reader would reject the whole
    // record because of them.
    if (depth >= kMaxDepth)
      return;
    for (const OdLyLayerFilterPtr& child : f->getNestedFilters())
      writeFilter(child.get(), depth + 1, pLast, index, pCurrentRb);
  }

  // With create false nothing is added to the drawing and the answer may be null; with create true
  // the record is opened for writing and made if it is missing.
  OdDbXrecordPtr record(bool create)
  {
    OdDbDictionaryPtr pExt = oddbLayerTableExtension(m_pDb, create);
    if (pExt.isNull())
      return OdDbXrecordPtr();
    OdDbXrecordPtr pRecord = OdDbXrecord::cast(pExt->getAt(kRecordKey, create ? OdDb::kForWrite : OdDb::kForRead));
    if (pRecord.isNull() && create)
    {
      pRecord = OdDbXrecord::createObject();
      pExt->setAt(kRecordKey, pRecord);
    }
    return pRecord;
  }

  OdResBufPtr readRecord()
  {
    if (!m_pDb)
      return OdResBufPtr();
    try
    {
      OdDbXrecordPtr pRecord = record(false);
      return pRecord.isNull() ? OdResBufPtr() : pRecord->rbChain(m_pDb);
    }
    catch (const OdError&)
    {
      return OdResBufPtr();
    }
  }

  // The tree of the record; a missing or unreadable record gives the root alone.
  void load(const OdResBufPtr& pChain)
  {
    detach();
    // Remembered even when the chain turns out unreadable, so the same bad record is not parsed
    // again at each getFilters.
    m_synced = pChain;
    OdLyLayerFilterPtr pCurrent;
    OdLyLayerFilterPtr pRoot = parse(pChain.get(), pCurrent);
    if (pRoot.isNull())
    {
      pRoot = makeRoot();
      pCurrent = pRoot;
    }
    m_root = pRoot;
    m_current = pCurrent;
    m_root->m_pManager = this;
  }

  // Rebuilds the tree from its depths and gives null at the first field that does not fit, so a
  // partly read tree is never used. pCurrent stays null when the stored index names no filter.
  OdLyLayerFilterPtr parse(const OdResBuf* p, OdLyLayerFilterPtr& pCurrent)
  {
    try
    {
      if (!p || p->restype() != kCodeVersion || p->getInt32() != 1)
        return OdLyLayerFilterPtr();
      p = p->nextPtr();
      if (!p || p->restype() != kCodeCurrent)
        return OdLyLayerFilterPtr();
      const OdInt32 currentIndex = p->getInt32();
      p = p->nextPtr();
      // The path from the root to the filter read last. Raw pointers suffice because pRoot owns
      // the tree while it grows.
      std::vector<OdLyLayerFilter*> stack;
      OdLyLayerFilterPtr pRoot;
      OdInt32 index = 0;
      while (p)
      {
        if (p->restype() != kCodeKind || unsigned(index) >= kMaxFilters)
          return OdLyLayerFilterPtr();
        const OdInt16 kind = p->getInt16();
        p = p->nextPtr();
        if (!p || p->restype() != kCodeDepth)
          return OdLyLayerFilterPtr();
        const int depth = p->getInt16();
        p = p->nextPtr();
        if (!p || p->restype() != kCodeName || p->getString().isEmpty())
          return OdLyLayerFilterPtr();
        // The root at depth 0 first, then each filter at most one level below the last.
        if ((index == 0) != (depth == 0) || depth < 0 || depth > int(stack.size()) || depth > kMaxDepth ||
            (kind != 0 && kind != 1) || (index == 0 && kind != 0))
          return OdLyLayerFilterPtr();
        OdLyLayerFilterPtr pFilter =
          kind == 1 ? OdLyLayerFilterPtr(OdLyLayerGroup::createObject()) : OdLyLayerFilter::createObject();
        // The new filter has no manager yet, so this and the calls below write nothing to the
        // drawing.
        pFilter->setName(p->getString());
        p = p->nextPtr();
        if (kind == 1)
        {
          OdLyLayerGroup* g = static_cast<OdLyLayerGroup*>(pFilter.get());
          for (; p && p->restype() == kCodeLayer; p = p->nextPtr())
          {
            // Ids that resolve to null are dropped, and addLayerId refuses repeated ones, so the
            // group may come out shorter than its list.
            const OdDbObjectId id = p->getObjectId(m_pDb);
            if (!id.isNull())
              g->addLayerId(id);
          }
        }
        else if (p && p->restype() == kCodeExpression)
        {
          pFilter->setFilterExpression(p->getString());
          p = p->nextPtr();
        }
        // Cuts the path back to the new filter's parent. With All, A, B on the stack and C at
        // depth 1, just All remains and C is nested in it.
        stack.resize(depth);
        if (depth == 0)
          pRoot = pFilter;
        else
          stack.back()->addNested(pFilter);
        stack.push_back(pFilter.get());
        if (index == currentIndex)
          pCurrent = pFilter;
        ++index;
      }
      return pRoot;
    }
    catch (const OdError&)
    {
      return OdLyLayerFilterPtr();
    }
  }
};

void OdLyLayerFilter::treeChanged()
{
  // A tree that no manager holds is not written, so it can be built up first and handed to
  // setFilters at the end. Once attached, each change files the whole tree again.
  OdLyLayerFilter* pRoot = root();
  if (pRoot->m_pManager)
    pRoot->m_pManager->store();
}

OdLyLayerFilterManagerPtr odlyGetLayerFilterManager(OdDbDatabase* pDb)
{
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pDb);
  if (!pImpl)
    return OdLyLayerFilterManagerPtr();
  // The manager is made on the first request and kept by the database, so later calls share one
  // tree. It holds the database as a plain pointer.
  if (pImpl->m_pLayerFilters.isNull())
  {
    OdSmartPtr<OdLyLayerFilterManagerImpl> pManager = OdRxObjectImpl<OdLyLayerFilterManagerImpl>::createObject();
    pManager->m_pDb = pDb;
    pImpl->m_pLayerFilters = pManager;
  }
  return OdLyLayerFilterManagerPtr(static_cast<OdLyLayerFilterManager*>(pImpl->m_pLayerFilters.get()));
}

OdLyUsedLayersScope::OdLyUsedLayersScope(OdDbDatabase* pDb)
{
  // A nested scope shares the outer one.
  if (t_pUsed)
    return;
  t_pUsed = new UsedLayers;
  t_pUsed->pDb = pDb;
  // Marks the outermost scope, the only one that frees the shared ids; an inner scope that ends
  // early leaves them in place.
  m_owns = true;
}

OdLyUsedLayersScope::~OdLyUsedLayersScope()
{
  if (!m_owns)
    return;
  delete t_pUsed;
  t_pUsed = nullptr;
}

void odlyInitLayerFilterClasses()
{
  // The base class is registered before the class derived from it, and the removal below goes in
  // reverse.
  odDbInitClass<OdLyLayerFilter>();
  odDbInitClass<OdLyLayerGroup>();
}

void odlyUninitLayerFilterClasses()
{
  odDbUninitClass<OdLyLayerGroup>();
  odDbUninitClass<OdLyLayerFilter>();
}
