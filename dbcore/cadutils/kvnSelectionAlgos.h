#ifndef KVN_SELECTION_ALGOS_H
#define KVN_SELECTION_ALGOS_H

// The selection and counting algorithms of the select commands, run over a
// block or a selection set by the traversals. Every algorithm passes over
// entities that are not visible and answers true for every visit.
//
//   CreateLayerInfoForSelectionAlgo info;
//   traverseModelSpace(pDb, &info, OdDb::kForRead);        // layer -> count
//   SelectByLayerAlgo select(workingSet, chosenLayers);
//   traverseModelSpace(pDb, &select, OdDb::kForRead);      // appended to workingSet
//
// A select algorithm appends to its target set as it goes; an unselect
// algorithm collects the matches and takes them out of its target in one
// pass when it is finished (apply), so that a large selection is not rebuilt
// for every entity it loses.
#include "kvnTraversals.h"

#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdDbEntity.h"
#include "OdDbSelectionSet.h"
#include "OdString.h"

#include <QFlags>
#include <QHash>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

class OdRxClass;
class OdCmColor;
class OdDbStub;

namespace kvn {
namespace utils {
namespace text {

struct SearchText
{
  enum SearchOption
  {
    NoOption = 0x00,
    MatchCase = 0x01,
    WholeWords = 0x02,
    MatchPrefix = 0x04,
    MatchSuffix = 0x08,
    IgnorePunctuation = 0x10,
    IgnoreWhiteSpaces = 0x20,
  };
  Q_DECLARE_FLAGS(SearchOptions, SearchOption)
};

// A search prepared once for many texts: the searched text upper-cased
// unless the case must match.
class SearchTextMatcher
{
public:
  SearchTextMatcher(const QString& search, SearchText::SearchOptions options);
  // An empty search matches nothing.
  bool matches(const QString& text) const;
  bool isEmpty() const { return m_search.isEmpty(); }

private:
  bool accepts(const QString& text, int position) const;

  QString m_search;
  SearchText::SearchOptions m_options;
};

// Whether the searched text occurs in the text under the options (see
// SearchText): punctuation and white space are taken out of the text only;
// without MatchCase both are compared upper-cased; with WholeWords,
// MatchPrefix or MatchSuffix an occurrence counts when any chosen test takes
// it, and a rejected one makes the search go on behind it.
bool matchesSearchText(const QString& text, const QString& search, SearchText::SearchOptions options);

} // namespace text

namespace db {

// red, green, blue (255 each for ByLayer and ByBlock) and the colour's text.
struct ColorKey
{
  OdUInt8 red = 255;
  OdUInt8 green = 255;
  OdUInt8 blue = 255;
  OdString text;

  bool operator==(const ColorKey& other) const
  {
    return red == other.red && green == other.green && blue == other.blue && text == other.text;
  }
  bool operator!=(const ColorKey& other) const { return !(*this == other); }
  bool operator<(const ColorKey& other) const
  {
    return std::tie(red, green, blue, text) < std::tie(other.red, other.green, other.blue, other.text);
  }
  // The Windows colour reference: red + 256 green + 65536 blue.
  OdUInt32 colorRef() const { return OdUInt32(red) | (OdUInt32(green) << 8) | (OdUInt32(blue) << 16); }
};
inline uint qHash(const ColorKey& key, uint seed = 0)
{
  return ::qHash(key.text, seed) ^ uint(key.colorRef() * 2654435761u);
}

// "ByLayer", "ByBlock", "id: <index>", the colour-book name, "rgb: (r, g, b)",
// else the colour name.
ColorKey colorKeyOf(const OdCmColor& color);
ColorKey entityColorKey(const OdDbEntity* entity);

// What the information algorithms count, key -> number of visible entities.
using ColorInfo = std::map<ColorKey, OdUInt32>;
using NameInfo = std::map<OdString, OdUInt32>;
using LineWeightInfo = std::map<OdDb::LineWeight, OdUInt32>;
using TypeInfo = std::map<OdRxClass*, OdUInt32>;

using ColorKeys = QSet<ColorKey>;
using NameKeys = QSet<OdString>;
using LineWeightKeys = QSet<OdDb::LineWeight>;
using TypeKeys = QSet<OdRxClass*>;

// A value worked out once per symbol table record of a walk: entities of
// one drawing share a few layers and linetypes.
template <class Value>
class PerRecord
{
public:
  template <class Make>
  Value& get(OdDbStub* record, Make make)
  {
    if (m_lastValue && record == m_last)
      return *m_lastValue;
    auto it = m_values.find(record);
    if (it == m_values.end())
      it = m_values.emplace(record, make()).first;
    m_last = record;
    m_lastValue = &it->second;
    return *m_lastValue;
  }

private:
  OdDbStub* m_last = nullptr;
  Value* m_lastValue = nullptr;
  std::unordered_map<OdDbStub*, Value> m_values;
};

// The names of symbol table records, each read once.
class RecordNames
{
public:
  const OdString& nameOf(OdDbStub* record);

private:
  PerRecord<OdString> m_names;
};

// ---- Keys read from an entity, one per key kind.
struct ColorKeyReader
{
  using Key = ColorKey;
  Key operator()(const OdDbEntity* entity) { return entityColorKey(entity); }
};
struct HyperlinkKeyReader
{
  using Key = OdString;
  Key operator()(const OdDbEntity* entity);
};
// Keys that are the name of a record the entity refers to: the algorithms
// work out what they need of a key once per record.
struct RecordNameReader
{
  using Key = OdString;
  RecordNames names;
};
struct LayerKeyReader : RecordNameReader
{
  static OdDbStub* recordOf(const OdDbEntity* entity);
  const Key& operator()(const OdDbEntity* entity) { return names.nameOf(recordOf(entity)); }
};
struct LinetypeKeyReader : RecordNameReader
{
  static OdDbStub* recordOf(const OdDbEntity* entity);
  const Key& operator()(const OdDbEntity* entity) { return names.nameOf(recordOf(entity)); }
};
template <class Reader>
constexpr bool readsRecordNames = std::is_base_of<RecordNameReader, Reader>::value;
struct LineWeightKeyReader
{
  using Key = OdDb::LineWeight;
  Key operator()(const OdDbEntity* entity);
};
struct TypeKeyReader
{
  using Key = OdRxClass*;
  Key operator()(const OdDbEntity* entity);
};

// Whether the entity counts at all.
bool isVisibleEntity(const OdDbEntity* entity);
// Whether its layer is shown (neither off nor frozen), each layer read once
// into shown.
bool onShownLayer(const OdDbEntity* entity, PerRecord<bool>& shown);

// ---- Information: the count of every key among the visible entities of
// shown layers.
template <class Reader>
class CreateInfoForSelectionAlgo : public ITraverseAlgoWithResult<std::map<typename Reader::Key, OdUInt32>>
{
public:
  bool process(OdDbEntity* entity) override
  {
    if (!isVisibleEntity(entity) || !onShownLayer(entity, m_shownLayers))
      return true;
    if constexpr (readsRecordNames<Reader>)
      ++*m_counts.get(Reader::recordOf(entity), [&] { return &(*this->m_result)[m_reader(entity)]; });
    else
      ++(*this->m_result)[m_reader(entity)];
    return true;
  }

private:
  Reader m_reader;
  PerRecord<OdUInt32*> m_counts; // the map's nodes stay where they are
  PerRecord<bool> m_shownLayers;
};
using CreateColorInfoForSelectionAlgo = CreateInfoForSelectionAlgo<ColorKeyReader>;
using CreateHyperlinkInfoForSelectionAlgo = CreateInfoForSelectionAlgo<HyperlinkKeyReader>;
using CreateLayerInfoForSelectionAlgo = CreateInfoForSelectionAlgo<LayerKeyReader>;
using CreateLinetypeInfoForSelectionAlgo = CreateInfoForSelectionAlgo<LinetypeKeyReader>;
using CreateLineWeightInfoForSelectionAlgo = CreateInfoForSelectionAlgo<LineWeightKeyReader>;
using CreateTypeInfoForSelectionAlgo = CreateInfoForSelectionAlgo<TypeKeyReader>;

// ---- Selection: every visible entity the test takes is appended to the
// target (the working selection set of the command's drawing); entities of
// a layer that is off or frozen are not shown, so none is taken.
class SelectionAlgoBase : public ITraverseAlgo
{
public:
  explicit SelectionAlgoBase(OdDbSelectionSet* target) : m_target(target) {}
  bool process(OdDbEntity* entity) override;
  OdDbSelectionSet* target() const { return m_target; }
  OdUInt32 appended() const { return m_appended; }

protected:
  virtual bool takes(OdDbEntity* entity) = 0;

private:
  OdDbSelectionSet* m_target;
  OdUInt32 m_appended = 0;
  PerRecord<bool> m_shownLayers;
};

class SelectAllAlgo : public SelectionAlgoBase
{
public:
  using SelectionAlgoBase::SelectionAlgoBase;

protected:
  bool takes(OdDbEntity*) override { return true; }
};

// Every visible entity whose id is not in the set.
class InverseSelectionIdsAlgo : public SelectionAlgoBase
{
public:
  InverseSelectionIdsAlgo(OdDbSelectionSet* target, QSet<OdDbStub*> ids)
    : SelectionAlgoBase(target), m_ids(std::move(ids))
  {
  }

protected:
  bool takes(OdDbEntity* entity) override;

private:
  QSet<OdDbStub*> m_ids;
};

// Every visible entity of exactly that class.
class SelectBySampleTypeAlgo : public SelectionAlgoBase
{
public:
  SelectBySampleTypeAlgo(OdDbSelectionSet* target, const OdRxClass* cls) : SelectionAlgoBase(target), m_class(cls) {}

protected:
  bool takes(OdDbEntity* entity) override;

private:
  const OdRxClass* m_class;
};

// The text of a text entity: arc-aligned text, text, multiline text and the
// multiline text of a multileader, tested in that order; false for others.
bool searchableText(const OdDbEntity* entity, QString& text);

// ---- Unselection: every visible entity the test takes is collected, and
// apply takes them all out of the target at once.
class UnselectionAlgoBase : public ITraverseAlgo
{
public:
  explicit UnselectionAlgoBase(OdDbSelectionSet* target);
  bool process(OdDbEntity* entity) override;
  // Takes the collected entities out of the target; the number taken out.
  OdUInt32 apply();
  OdDbSelectionSet* target() const { return m_target; }

protected:
  virtual bool takes(OdDbEntity* entity) = 0;

private:
  OdDbSelectionSet* m_target;
  OdDbSelectionSetPtr m_removed;
};

// Whether an entity's key is among the keys.
template <class Reader>
class ChosenKeys
{
public:
  using Keys = QSet<typename Reader::Key>;
  explicit ChosenKeys(Keys keys) : m_keys(std::move(keys)) {}
  bool contains(const OdDbEntity* entity)
  {
    if constexpr (readsRecordNames<Reader>)
      return m_chosen.get(Reader::recordOf(entity), [&] { return m_keys.contains(m_reader(entity)); });
    else
      return m_keys.contains(m_reader(entity));
  }

private:
  Keys m_keys;
  Reader m_reader;
  PerRecord<bool> m_chosen;
};

// The entities whose key is among the keys, selected or unselected by Base.
template <class Base, class Reader>
class KeysAlgo : public Base
{
public:
  using Keys = typename ChosenKeys<Reader>::Keys;
  KeysAlgo(OdDbSelectionSet* target, Keys keys) : Base(target), m_keys(std::move(keys)) {}

protected:
  bool takes(OdDbEntity* entity) override { return m_keys.contains(entity); }

private:
  ChosenKeys<Reader> m_keys;
};

// The text entities whose text matches the search, selected or unselected
// by Base; an empty search takes none.
template <class Base>
class TextAlgo : public Base
{
public:
  TextAlgo(OdDbSelectionSet* target, const OdString& search, text::SearchText::SearchOptions options)
    : Base(target), m_matcher(search.toQString(), options)
  {
  }

protected:
  bool takes(OdDbEntity* entity) override
  {
    return !m_matcher.isEmpty() && searchableText(entity, m_text) && m_matcher.matches(m_text);
  }

private:
  text::SearchTextMatcher m_matcher;
  QString m_text;
};

using SelectByColorAlgo = KeysAlgo<SelectionAlgoBase, ColorKeyReader>;
using SelectByHyperlinkAlgo = KeysAlgo<SelectionAlgoBase, HyperlinkKeyReader>;
using SelectByLayerAlgo = KeysAlgo<SelectionAlgoBase, LayerKeyReader>;
using SelectByLinetypeAlgo = KeysAlgo<SelectionAlgoBase, LinetypeKeyReader>;
using SelectByLineWeightAlgo = KeysAlgo<SelectionAlgoBase, LineWeightKeyReader>;
using SelectByTypesAlgo = KeysAlgo<SelectionAlgoBase, TypeKeyReader>;
using SelectByTextAlgo = TextAlgo<SelectionAlgoBase>;
using UnselectByColorAlgo = KeysAlgo<UnselectionAlgoBase, ColorKeyReader>;
using UnselectByHyperlinkAlgo = KeysAlgo<UnselectionAlgoBase, HyperlinkKeyReader>;
using UnselectByLayerAlgo = KeysAlgo<UnselectionAlgoBase, LayerKeyReader>;
using UnselectByLinetypeAlgo = KeysAlgo<UnselectionAlgoBase, LinetypeKeyReader>;
using UnselectByLineWeightAlgo = KeysAlgo<UnselectionAlgoBase, LineWeightKeyReader>;
using UnselectByTypesAlgo = KeysAlgo<UnselectionAlgoBase, TypeKeyReader>;
using UnselectByTextAlgo = TextAlgo<UnselectionAlgoBase>;

// A new set of the set's drawing with the members, in order, whose key is
// not among the keys; members that are invalid, erased or no entity are
// passed over.
template <class Reader>
OdDbSelectionSetPtr keepMembersWithoutKeys(const OdDbSelectionSet* set, const QSet<typename Reader::Key>& keys)
{
  OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(set ? set->database() : nullptr);
  if (!set)
    return kept;
  ChosenKeys<Reader> chosen(keys);
  const OdDbObjectIdArray ids = set->objectIdArray();
  for (const OdDbObjectId& id : ids)
  {
    if (!id.isValid() || id.isErased())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
    if (!entity.isNull() && !chosen.contains(entity.get()))
      kept->append(id);
  }
  return kept;
}

// Dimensions of model space by their own class (isA()), the classes in the
// order they are first met: how many the drawing holds and how many of them
// the set holds.
struct DimensionClassCount
{
  OdRxClass* cls = nullptr;
  OdUInt32 count = 0;
  OdUInt32 selected = 0;
};
struct DimensionClassCounts
{
  std::vector<DimensionClassCount> rows;
  std::unordered_map<OdRxClass*, std::size_t> rowOf;
  // The walk went over the whole model space.
  bool completed = false;

  const DimensionClassCount* find(OdRxClass* cls) const
  {
    const auto it = rowOf.find(cls);
    return it == rowOf.end() ? nullptr : &rows[it->second];
  }
};
// Empty, with no walk, without a drawing or a set.
DimensionClassCounts countDimensionsByClass(OdDbDatabase* pDb, const OdDbSelectionSet* set);
// Appends every model-space entity of (or derived from) one of the classes
// that the set does not hold yet; false without a drawing, a set or a class.
bool selectDimensionsOfClasses(OdDbDatabase* pDb, const std::vector<OdRxClass*>& classes, OdDbSelectionSet* set);
// Takes every such entity out of the set and unhighlights it.
bool deselectDimensionsOfClasses(OdDbDatabase* pDb, const std::vector<OdRxClass*>& classes, OdDbSelectionSet* set);
// The class name without a leading "AcDb", else without a leading "OdDb".
OdString classDisplayName(const OdString& className);

} // namespace db
} // namespace utils
} // namespace kvn

Q_DECLARE_OPERATORS_FOR_FLAGS(kvn::utils::text::SearchText::SearchOptions)

#endif
