#ifndef KVN_OPTION_KEYS_H
#define KVN_OPTION_KEYS_H

// The names option sources give their properties and recognise again when a
// value comes back. A source's scope key is "#" + its scope name trimmed and
// lower-cased + "#"; a property's name is the scope key + its key lower-cased,
// with "[n]" behind it for row n of a list:
//
//   const OdString scope = makeDialogKeyPrefix(OD_T("kvn::utils::prop::CadBaseCommandRepeater_202206280926"));
//   makeLowercaseKey(scope, OD_T("kColorTrait"));     // scope + "kcolortrait"
//   parsePropertyKey(scope, path);                    // {"kcolortrait", no index}
//
// Texts of the option tables are kept in their source wording and translated
// when they are shown, so they follow the language chosen after start-up.
#include "OdString.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace kvn {
namespace utils {
namespace prop {

// "#" + the name trimmed and lower-cased + "#": the prefix of a panel's or
// dialog's settings keys and property paths. The other names are its callers'.
OdString makeDialogKeyPrefix(const OdString& name);
inline OdString makeScopeKey(const OdString& scopeName) { return makeDialogKeyPrefix(scopeName); }
inline OdString makeRootKey(const OdString& name) { return makeDialogKeyPrefix(name); }
inline OdString makeDialogIdPrefix(const OdString& name) { return makeDialogKeyPrefix(name); }
// Empty for an empty key.
OdString makeLowercaseKey(const OdString& scopeKey, const OdString& key);
OdString makeIndexedLowercaseKey(const OdString& scopeKey, const OdString& key, int index);

// A recognised property path: the lower-case key (empty when the path is not
// the source's) and the row of a "[n]" name.
struct ParsedKey
{
  OdString key;
  std::optional<unsigned> index;
};
// The last component of path, trimmed and lower-cased, holding the scope key
// exactly once. "name[n]" splits at its last "[" when a "]" follows; n must be
// an unsigned decimal number, else there is no index. An unclosed "[" stays
// part of the key, which then matches no real key.
ParsedKey parsePropertyKey(const OdString& scopeKey, const OdString& path);
inline ParsedKey parseLowercaseKey(const OdString& scopeKey, const OdString& path)
{
  return parsePropertyKey(scopeKey, path);
}
inline ParsedKey splitPropertyKey(const OdString& scopeKey, const OdString& path)
{
  return parsePropertyKey(scopeKey, path);
}

// A text of a table, translated (context QObject) each time it is asked for.
class OptionText
{
public:
  OptionText(const char* source = nullptr) : m_source(source) {} // NOLINT: built from literals
  QString text() const;
  OdString odText() const;
  bool isEmpty() const { return !m_source || !*m_source; }
  const char* source() const { return m_source ? m_source : ""; }

private:
  const char* m_source;
};

// One option of a panel: key as written, its path in the scope, label, the
// resource path of its icon and its tool tip.
struct OptionItem
{
  OptionItem(const OdString& scopeKey, const char* key, OptionText label = OptionText(), const char* image = "",
             OptionText comment = OptionText());
  OdString key;
  OdString path;
  OptionText label;
  OdString image;
  OptionText comment;

  bool matches(const ParsedKey& parsed) const { return !parsed.key.isEmpty() && !key.iCompare(parsed.key); }
  // The key as written and the property path under the other record names.
  const OdString& keyName() const { return key; }
  const OdString& optionKey() const { return path; }
};
using PropertyKeyRecord = OptionItem;
using OptionKeyRecord = OptionItem;

// A row or column of an option grid; a row's name carries its number.
struct GridItem
{
  GridItem(const OdString& scopeKey, const char* key, OptionText label = OptionText());
  OdString key;
  OptionText label;
  OdString text;
  OdString scopeKey;
  OdInt32 value = 0;

  OdString path() const { return makeLowercaseKey(scopeKey, key); }
  OdString rowPath(int row) const { return makeIndexedLowercaseKey(scopeKey, key, row); }
};

// A row or cell key of a dialog's table: the key name as written, a label
// shown as it stands (not translated), and the dialog's root key; row n's
// key is the root key, the key name lower-cased and "[n]".
struct TableKeyRecord
{
  TableKeyRecord(const OdString& rootKey, const char* keyName, const char* label)
    : keyName(keyName), label(label), rootKey(rootKey)
  {
  }
  OdString keyName;
  OdString label;
  OdString rootKey;

  OdString rowKey(int row) const { return makeIndexedLowercaseKey(rootKey, keyName, row); }
};

// The records of one panel or dialog: its root key, built before them, the
// prefix of its saved options, and one record per row in order.
struct OptionKeyTable
{
  OptionKeyTable(const OdChar* name, std::initializer_list<std::pair<const char*, const char*>> rows);
  OdString rootKey;
  QString prefix;
  std::vector<OptionItem> records;
};

} // namespace prop
} // namespace utils
} // namespace kvn

#endif
