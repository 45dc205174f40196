/*
 * Matches text against search options, reads the keys entities are grouped by, and carries out the
 * visits that select, unselect or count them. A traversal hands each entity to process, which
 * filters it cheaply first and then asks takes, the test the derived algorithms supply. Selecting
 * changes the target during the walk, while unselecting only collects and needs apply afterwards.
 * Layer states and record names are cached inside the algorithm object, so a layer changed later
 * goes unnoticed by that object. The dimension functions run their own walks and filter by class
 * alone, so invisible entities take part there.
 */
#include "kvnSelectionAlgos.h"

#include "kvnEntityHyperlinks.h"

#include "OdCmColor.h"
#include "OdDbDimension.h"
#include "OdDbEntity.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbMLeader.h"
#include "OdDbMText.h"
#include "OdDbSymbolTable.h"
#include "OdDbText.h"
#include "OdRxClass.h"

namespace kvn {
namespace utils {
namespace text {

namespace {

bool isWhiteSpace(QChar c)
{
  const ushort u = c.unicode();
  return u == '\t' || u == '\n' || u == '\r' || u == ' ';
}

bool isPunctuation(QChar c)
{
  const ushort u = c.unicode();
  return u == ',' || u == '.' || u == ';' || u == '!' || u == '?' || u == '-' || u == '"';
}

// Compacts in place: kept never runs ahead of i, so no character is overwritten before it is read.
// "a-b" without punctuation moves b to index 1 and is cut to length 2.
template <class Test>
void removeAll(QString& text, Test test)
{
  int kept = 0;
  QChar* data = text.data();
  for (int i = 0; i < text.size(); ++i)
    if (!test(data[i]))
      data[kept++] = data[i];
  text.truncate(kept);
}

} // namespace

SearchTextMatcher::SearchTextMatcher(const QString& search, SearchText::SearchOptions options)
  : m_search(options.testFlag(SearchText::MatchCase) ? search : search.toUpper()), m_options(options)
{
}

// Judges one occurrence by its neighbours, and only white space or the ends of the text bound a
// word. For the search "cat", "cat," is no whole word but passes as a prefix, because a comma
// follows directly. In "location" the occurrence touches letters on both sides and fails all three
// tests, even with every option set.
bool SearchTextMatcher::accepts(const QString& text, int p) const
{
  const int n = m_search.size();
  const int length = text.size();
  const bool end = p + n == length;
  const bool before = p > 0 && isWhiteSpace(text[p - 1]);
  const bool after = p + n < length && isWhiteSpace(text[p + n]);
  if (m_options.testFlag(SearchText::WholeWords))
  {
    if (n == length || (p == 0 && after) || (p > 0 && end && before) || (p > 0 && !end && before && after))
      return true;
  }
  // An occurrence filling the whole text is neither prefix nor suffix, hence n < length here and
  // below; only WholeWords takes it.
  if (n < length && m_options.testFlag(SearchText::MatchPrefix))
  {
    if ((p == 0 && !after) || (p > 0 && !end && before && !after))
      return true;
  }
  if (n < length && m_options.testFlag(SearchText::MatchSuffix))
  {
    if ((p > 0 && end && !before) || (p > 0 && !end && !before && after))
      return true;
  }
  return false;
}

bool SearchTextMatcher::matches(const QString& original) const
{
  const int n = m_search.size();
  if (n == 0 || original.size() < n)
    return false;
  QString text = original;
  if (m_options.testFlag(SearchText::IgnorePunctuation))
    removeAll(text, isPunctuation);
  // Once white space is gone no word boundary is left inside the text. "red cat" becomes "redcat",
  // where "cat" passes MatchSuffix but not WholeWords.
  if (m_options.testFlag(SearchText::IgnoreWhiteSpaces))
    removeAll(text, isWhiteSpace);
  if (!m_options.testFlag(SearchText::MatchCase))
    text = text.toUpper();
  int p = text.indexOf(m_search);
  if (p < 0)
    return false;
  if (!(m_options & (SearchText::WholeWords | SearchText::MatchPrefix | SearchText::MatchSuffix)))
    return true;
  while (p >= 0)
  {
    if (accepts(text, p))
      return true;
    // With WholeWords, "cat" in "location cat" is rejected at 2, the search resumes at 5 and the
    // occurrence at 9 is accepted. When fewer than n characters remain, no further occurrence can
    // fit.
    const int from = p + n;
    if (from + n > text.size())
      return false;
    p = text.indexOf(m_search, from);
  }
  return false;
}

bool matchesSearchText(const QString& text, const QString& search, SearchText::SearchOptions options)
{
  return SearchTextMatcher(search, options).matches(text);
}

} // namespace text

namespace db {

// ByLayer and ByBlock keep the default 255s and differ by text alone. An indexed colour and a
// direct one with equal components also stay separate keys, since one reads "id: ..." and the
// other "rgb: ...". The index is tested before the book name, so it decides the text when both
// apply.
ColorKey colorKeyOf(const OdCmColor& color)
{
  ColorKey key;
  if (color.isByLayer())
    key.text = OD_T("ByLayer");
  else if (color.isByBlock())
    key.text = OD_T("ByBlock");
  else
  {
    key.red = color.red();
    key.green = color.green();
    key.blue = color.blue();
    if (color.isByACI())
      key.text.format(OD_T("id: %u"), unsigned(color.colorIndex()));
    else if (color.hasBookName())
      key.text = color.colorName();
    else if (color.isByColor())
      key.text.format(OD_T("rgb: (%d, %d, %d)"), int(key.red), int(key.green), int(key.blue));
    else
      key.text = color.colorName();
  }
  return key;
}

// A null entity yields the default key, whose empty text sets it apart from ByLayer.
ColorKey entityColorKey(const OdDbEntity* entity)
{
  return entity ? colorKeyOf(entity->color()) : ColorKey();
}

// The reference points into the cache and stays good as long as this object lives, even when more
// names are added.
const OdString& RecordNames::nameOf(OdDbStub* record)
{
  return m_names.get(record, [record] { return OdDbSymbolTable::recordName(OdDbObjectId(record)); });
}

OdString HyperlinkKeyReader::operator()(const OdDbEntity* entity)
{
  return kvn::db::props::getEntityHyperLink(entity);
}

OdDbStub* LayerKeyReader::recordOf(const OdDbEntity* entity) { return entity->layerId(); }

OdDbStub* LinetypeKeyReader::recordOf(const OdDbEntity* entity) { return entity->linetypeId(); }

OdDb::LineWeight LineWeightKeyReader::operator()(const OdDbEntity* entity) { return entity->lineWeight(); }

// The entity's own class is the key, so a derived class is counted and chosen apart from its base.
OdRxClass* TypeKeyReader::operator()(const OdDbEntity* entity) { return entity->isA(); }

bool isVisibleEntity(const OdDbEntity* entity) { return entity && entity->visibility() == OdDb::kVisible; }

// A layer that cannot be opened counts as shown, so its entities are not lost. The entity must not
// be null; callers test isVisibleEntity first.
bool onShownLayer(const OdDbEntity* entity, PerRecord<bool>& shown)
{
  const OdDbObjectId layerId = entity->layerId();
  return shown.get(layerId, [&] {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(layerId.openObject());
    return layer.isNull() || (!layer->isOff() && !layer->isFrozen());
  });
}

// The order of the tests matters: isVisibleEntity also rejects null, which the later ones
// dereference, and takes comes after the cheap checks because it may read names or text. Only an
// append that reports success is counted.
bool SelectionAlgoBase::process(OdDbEntity* entity)
{
  if (m_target && isVisibleEntity(entity) && onShownLayer(entity, m_shownLayers) && takes(entity) &&
      m_target->append(entity->objectId()))
    ++m_appended;
  return true;
}

bool InverseSelectionIdsAlgo::takes(OdDbEntity* entity) { return !m_ids.contains(entity->objectId()); }

bool SelectBySampleTypeAlgo::takes(OdDbEntity* entity) { return entity->isA() == m_class; }

// On false the text is left as it was, so a caller reusing one string must look at the result
// first. A multileader without multiline text gives false too.
bool searchableText(const OdDbEntity* entity, QString& text)
{
  if (const OdDbArcAlignedText* arc = OdDbArcAlignedText::cast(entity).get())
    text = arc->textString().toQString();
  else if (const OdDbText* single = OdDbText::cast(entity).get())
    text = single->textString().toQString();
  else if (const OdDbMText* multi = OdDbMText::cast(entity).get())
    text = multi->text().toQString();
  else if (const OdDbMLeader* leader = OdDbMLeader::cast(entity).get())
  {
    OdDbMTextPtr content = leader->mtext();
    if (content.isNull())
      return false;
    text = content->text().toQString();
  }
  else
    return false;
  return true;
}

UnselectionAlgoBase::UnselectionAlgoBase(OdDbSelectionSet* target)
  : m_target(target), m_removed(OdDbSelectionSet::createObject(target ? target->database() : nullptr))
{
}

// Unlike selection there is no layer test, so members on a layer that is off or frozen can still
// be unselected. Membership is checked before takes, which spares reading keys of entities that
// are not selected.
bool UnselectionAlgoBase::process(OdDbEntity* entity)
{
  if (m_target && isVisibleEntity(entity) && m_target->isMember(entity->objectId()) && takes(entity))
    m_removed->append(entity->objectId());
  return true;
}

// The count is read before the collection is emptied. Emptying it makes a second call return 0
// unless another walk has collected more.
OdUInt32 UnselectionAlgoBase::apply()
{
  const OdUInt32 count = m_removed->numEntities();
  if (m_target && count)
    m_target->remove(m_removed.get());
  m_removed->clear();
  return count;
}

namespace {

class CountDimensionsAlgo : public ITraverseAlgo
{
public:
  CountDimensionsAlgo(DimensionClassCounts& counts, const OdDbSelectionSet* set) : m_counts(counts), m_set(set) {}
  bool process(OdDbEntity* entity) override
  {
    if (!entity->isKindOf(OdDbDimension::desc()))
      return true;
    OdRxClass* cls = entity->isA();
    // rowOf holds indexes, not pointers, because rows may move its elements when it grows. For the
    // same reason the row reference is taken only after push_back.
    auto found = m_counts.rowOf.find(cls);
    if (found == m_counts.rowOf.end())
    {
      found = m_counts.rowOf.emplace(cls, m_counts.rows.size()).first;
      m_counts.rows.push_back(DimensionClassCount{cls, 0, 0});
    }
    DimensionClassCount& row = m_counts.rows[found->second];
    ++row.count;
    if (m_set->isMember(entity->objectId()))
      ++row.selected;
    return true;
  }

private:
  DimensionClassCounts& m_counts;
  const OdDbSelectionSet* m_set;
};

// Derived classes match as well, and null entries in the list are skipped. The first match ends
// the loop, so an entity fitting several classes is handled once.
bool isOfClasses(const OdDbEntity* entity, const std::vector<OdRxClass*>& classes)
{
  for (OdRxClass* cls : classes)
    if (cls && entity->isKindOf(cls))
      return true;
  return false;
}

// Keeps a reference to the class list but a copy of the step, so the list has to outlive the walk.
template <class Step> class ClassStepAlgo : public ITraverseAlgo
{
public:
  ClassStepAlgo(const std::vector<OdRxClass*>& classes, const Step& step) : m_classes(classes), m_step(step) {}
  bool process(OdDbEntity* entity) override
  {
    if (isOfClasses(entity, m_classes))
      m_step(entity);
    return true;
  }

private:
  const std::vector<OdRxClass*>& m_classes;
  Step m_step;
};

template <class Step>
bool walkClasses(OdDbDatabase* pDb, const std::vector<OdRxClass*>& classes, OdDbSelectionSet* set, const Step& step)
{
  if (!pDb || !set || classes.empty())
    return false;
  ClassStepAlgo<Step> algo(classes, step);
  return traverseModelSpace(pDb, &algo, OdDb::kForRead);
}

} // namespace

// Without a drawing or a set completed stays false, which tells that result from a finished walk
// that found no dimensions.
DimensionClassCounts countDimensionsByClass(OdDbDatabase* pDb, const OdDbSelectionSet* set)
{
  DimensionClassCounts counts;
  if (!pDb || !set)
    return counts;
  CountDimensionsAlgo algo(counts, set);
  counts.completed = traverseModelSpace(pDb, &algo, OdDb::kForRead);
  return counts;
}

bool selectDimensionsOfClasses(OdDbDatabase* pDb, const std::vector<OdRxClass*>& classes, OdDbSelectionSet* set)
{
  return walkClasses(pDb, classes, set, [set](OdDbEntity* entity) {
    if (!set->isMember(entity->objectId()))
      set->append(entity->objectId());
  });
}

bool deselectDimensionsOfClasses(OdDbDatabase* pDb, const std::vector<OdRxClass*>& classes, OdDbSelectionSet* set)
{
  // Removing members while walking is possible because the walk goes over model space, not over
  // the set. Entities outside the set keep whatever highlight they have.
  return walkClasses(pDb, classes, set, [set](OdDbEntity* entity) {
    if (set->isMember(entity->objectId()))
    {
      set->remove(entity->objectId());
      entity->highlight(false);
    }
  });
}

// Both prefixes are four characters long, so "AcDbAlignedDimension" gives "AlignedDimension". At
// most one prefix is removed.
OdString classDisplayName(const OdString& className)
{
  const QString name = className.toQString();
  if (name.startsWith(QLatin1String("AcDb")) || name.startsWith(QLatin1String("OdDb")))
    return OdString::fromQString(name.mid(4));
  return className;
}

} // namespace db
} // namespace utils
} // namespace kvn
