#ifndef KVN_INDEXED_PROP_KEYS_H
#define KVN_INDEXED_PROP_KEYS_H

// Property names that carry an order letter, a key prefix and an index:
//   "##" letter prefix name "." index        e.g. "##0MUICScale_X.2"
// The first forms use one process-wide prefix, which each source sets before
// it writes or reads its keys; the forms with a prefix argument leave it alone.
#include "OdString.h"

// Always 0.
int setPropKeyPrefix(const OdString& prefix);
const OdString& propKeyPrefix();

// "##" letter prefix name, without an index.
OdString makePropKey(const OdString& name, OdChar letter);
OdString makeIndexedPropKey(const OdString& name, OdChar letter, int index);
// The name after the head ("##" letter prefix, anywhere in the key) up to the
// next "/", cut at its first "."; index gets the number after that "." (0 for
// a text that is no number). Empty, index unchanged, without the head; index
// unchanged without a ".".
OdString parseIndexedPropKey(const OdString& key, OdChar letter, int& index);
// The name as parseIndexedPropKey finds it, any index dropped.
OdString parsePropKey(const OdString& key, OdChar letter);

OdString makePropKey(const OdString& prefix, const OdString& name, OdChar letter);
OdString makeIndexedPropKey(const OdString& prefix, const OdString& name, OdChar letter, int index);

OdString parseIndexedPropKey(const OdString& prefix, const OdString& key, OdChar letter, int& index);
OdString parsePropKey(const OdString& prefix, const OdString& key, OdChar letter);

#endif
