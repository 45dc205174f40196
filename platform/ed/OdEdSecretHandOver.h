#ifndef OD_ED_SECRET_HAND_OVER_H
#define OD_ED_SECRET_HAND_OVER_H

// A secret (a password) that one command hands to a command it runs through
// a command text, in memory: the text carries "*" in its place. The taker
// removes it, so it serves one answer and is never kept.
//
//   odedHandOverSecret(OD_T("PdfImportPassword"), password);   // the caller
//   OdString p;
//   if (answer == OD_T("*") && odedTakeSecret(OD_T("PdfImportPassword"), p)) ...  // the command
#include "OdRxDictionary.h"
#include "OdRxVariantValue.h"
#include "OdString.h"

inline void odedHandOverSecret(const OdString& key, const OdString& secret)
{
  OdRxDictionaryPtr registry = odrxSysRegistry();
  if (registry.isNull())
    return;
  OdRxVariantValue value;
  value->value().setString(secret);
  registry->putAt(OD_T("OdEdSecret/") + key, value.get());
}

// False, secret unchanged, when nothing was handed over under the key.
inline bool odedTakeSecret(const OdString& key, OdString& secret)
{
  OdRxDictionaryPtr registry = odrxSysRegistry();
  if (registry.isNull())
    return false;
  OdRxObjectPtr held = registry->remove(OD_T("OdEdSecret/") + key);
  OdRxVariantValueImpl* value = dynamic_cast<OdRxVariantValueImpl*>(held.get());
  if (!value)
    return false;
  secret = value->value().getString();
  return true;
}

#endif
