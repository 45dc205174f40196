/*
 * Turns a site object's values into property panel entries and reads edits of them back. A page
 * opens a group with pageCategory and fills it through pageProperty, which builds each key with
 * pageKey, so code that handles an edit must compare against that built key and not the bare name.
 * The two fixed entries of writeBomPage use plain keys instead, and isBomShowKey finds the switch
 * among them.
 */
#include "kvnSiteObjectPage.h"

#include "OdError.h"
#include "OdUnitsFormatter.h"
#include "kvnIndexedPropKeys.h"

#include <QObject>

namespace kvn {
namespace siteobjects {

OdString pageKey(const char* name) { return makePropKey(OdString::fromQString(QLatin1String(name)), kPageKeyLetter); }

OdPropContext pageCategory(OdPropContext& parent, const char* name, const char* label)
{
  OdPropContext c = parent.addCategory(OdString::fromQString(QLatin1String(name)));
  c.setVisibleName(OdString::fromQString(QObject::tr(label)));
  c.attr(OD_T("Merge"), OD_T("true"));
  return c;
}

void pageProperty(OdPropContext& parent, const char* name, const char* label, const OdVariant& value,
                  const char* type)
{
  const OdString typeText = OdString::fromQString(QLatin1String(type));
  // One type name both formats the value and is stored with the entry, so text and type cannot
  // disagree.
  OdPropContext p =
    parent.addProperty(pageKey(name), OdPropContext::valueToString(parent.source(), value, typeText), typeText);
  p.setVisibleName(OdString::fromQString(QObject::tr(label)));
}

void writeBomPage(const CBillOfMaterials& bom, OdDbDatabase* db, const OdString& prefix, OdPropContext& root)
{
  OdPropContext id = root.addProperty(OD_T("BOM_ID"), bom.getId(), OD_T("string"));
  id.setVisibleName(OdString::fromQString(QObject::tr("ID")));
  id.setEnabled(false);
  OdPropContext show = root.addProperty(OD_T("BOM_SHOW"), bom.isShown() ? OD_T("true") : OD_T("false"), OD_T("bool"));
  show.setVisibleName(OdString::fromQString(QObject::tr("Add to bill of materials")));
  bom.fillProperties(db, prefix, root);
}

bool unformatLength(OdDbDatabase* db, const OdString& value, double& length)
{
  if (!db)
    return false;
  // A throw skips the assignment, so text that does not read leaves length as the caller set it.
  try
  {
    length = db->formatter().unformatLinear(value);
  }
  catch (const OdError&)
  {
    return false;
  }
  return true;
}

bool isBomShowKey(const OdString& path)
{
  const QString p = path.toQString();
  // The key can arrive bare or below a category path; the slash keeps a longer name such as
  // "MY_BOM_SHOW" from matching.
  return p == QLatin1String("BOM_SHOW") || p.endsWith(QLatin1String("/BOM_SHOW"));
}

} // namespace siteobjects
} // namespace kvn
