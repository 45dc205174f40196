#ifndef OD_RX_DICTIONARY_H
#define OD_RX_DICTIONARY_H

// String-keyed dictionaries of run-time objects, and the run time's own:
// the system registry, the class dictionary and the service dictionary.
#include "OdRxObject.h"

#define ODRX_CLASS_DICTIONARY OD_T("ClassDictionary")
#define ODRX_SERVICE_DICTIONARY OD_T("ServiceDictionary")

namespace OdRx {
// kDictCollated: in the order of the ids (insertion order); kDictSorted: by key.
enum DictIterType { kDictCollated = 0, kDictReversed = 1, kDictSorted = 2 };
}

// Walks a snapshot of the dictionary taken when the iterator was made.
class OdRxDictionaryIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxDictionaryIterator);

  virtual OdString getKey() const = 0;
  virtual OdUInt32 id() const = 0;
  virtual OdRxObjectPtr object() const = 0;
  virtual bool done() const = 0;
  virtual bool next() = 0;
};
typedef OdSmartPtr<OdRxDictionaryIterator> OdRxDictionaryIteratorPtr;

class OdRxDictionary : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxDictionary);

  // Sentinel id of a key that is not present.
  static constexpr OdUInt32 kNoId = 0xFFFFFFFF;

  virtual OdRxObjectPtr getAt(const OdString& key) const = 0;
  virtual OdRxObjectPtr getAt(OdUInt32 id) const = 0;
  // Puts pObject under key and returns what was there before (null if nothing).
  // pRetId receives the entry's id. A null object is refused with eNullPtr.
  virtual OdRxObjectPtr putAt(const OdString& key, OdRxObject* pObject, OdUInt32* pRetId = nullptr) = 0;
  // Replaces the object of an existing id; throws OdError_InvalidIndex for an unknown id.
  virtual OdRxObjectPtr putAt(OdUInt32 id, OdRxObject* pObject) = 0;
  OdRxObjectPtr resetValue(OdUInt32 id, OdRxObject* pObject) { return putAt(id, pObject); }
  // Renames the entry of id; false when the id is unknown or the new key is taken.
  virtual bool resetKey(OdUInt32 id, const OdString& newKey) = 0;
  // Removes and returns the entry (null if there was none).
  virtual OdRxObjectPtr remove(const OdString& key) = 0;
  virtual OdRxObjectPtr remove(OdUInt32 id) = 0;
  virtual bool has(const OdString& key) const = 0;
  virtual bool has(OdUInt32 id) const = 0;
  virtual OdUInt32 idAt(const OdString& key) const = 0;
  virtual OdString keyAt(OdUInt32 id) const = 0;
  virtual OdUInt32 numEntries() const = 0;
  virtual OdRxDictionaryIteratorPtr newIterator(OdRx::DictIterType type = OdRx::kDictCollated) = 0;
  virtual bool isCaseSensitive() const = 0;
};
typedef OdSmartPtr<OdRxDictionary> OdRxDictionaryPtr;

// A new, empty dictionary; keys compare with or without letter case.
OdRxDictionaryPtr odrxCreateRxDictionary(bool caseSensitive = true);

// The system registry: the root dictionary of the run time. It holds the class
// dictionary and the service dictionary, and whatever services put there
// ("OdPropServices", ...). Null outside odrxInitialize/odrxUninitialize.
OdRxDictionaryPtr odrxSysRegistry();
// Registered classes by name.
OdRxDictionaryPtr odrxClassDictionary();
// Services by name.
OdRxDictionaryPtr odrxServiceDictionary();

#endif
