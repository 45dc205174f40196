/*
 * Stores a field's code beside the text it last evaluated to, and evaluates fields singly or
 * across a drawing. Setting a code decides whether it is plain text; plain text is evaluated at
 * once, while a code with expressions keeps its previous value. Evaluation, DWG filing and DXF
 * filing all work on the same seven members. The drawing-wide pass picks fields by scanning the
 * database's stubs, then calls the same per-field evaluation. The error format is one process-wide
 * string behind a mutex.
 */
#include "OdDbField.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbStub.h"

#include <mutex>
#include <unordered_set>

ODRX_DEFINE_MEMBERS_EX(OdDbField, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("FIELD"), ODDB_ANNO_APP)

namespace
{
// Written ahead of the members in DWG and checked before they are read, so a change to the list in
// fileFields needs a new number here and a reader for the old layout.
const OdInt16 kVersion = 1;

// Looks for the opening mark only, so an unclosed "%<" counts as an expression. Reading p[1] stays
// in bounds because p[0] is not the terminator.
bool hasFieldExpression(const OdString& code)
{
  const OdChar* p = code.c_str();
  for (; p && *p; ++p)
    if (p[0] == L'%' && p[1] == L'<')
      return true;
  return false;
}
} // namespace

OdDbField::OdDbField() = default;

OdResult OdDbField::setFieldCode(const OdString& fieldCode, int flags)
{
  assertWriteEnabled();
  m_code = fieldCode;
  // The flag wins over the content: "%<x>%" set with kTextField is literal text. Without the flag,
  // "Sheet 3" is still a text field because it holds no "%<".
  m_textField = (flags & kTextField) != 0 || !hasFieldExpression(fieldCode);
  m_state = kInitialized | kModified;
  m_evalStatus = kNotYetEvaluated;
  if (m_textField)
    evaluate();
  return eOk;
}

OdString OdDbField::getFieldCode(int flags) const
{
  assertReadEnabled();
  return (flags & kEvaluatedText) ? m_value : m_code;
}
ODDB_GET(OdDbField, bool, isTextField, m_textField)
ODDB_GET(OdDbField, OdString, getValue, m_value)
void OdDbField::setValue(const OdString& value)
{
  // Leaves the code and evaluation status alone; the next evaluate of a plain-text field
  // overwrites this value with the code.
  assertWriteEnabled();
  m_value = value;
  m_state |= kHasCache;
}
ODDB_GET_SET_REF(OdDbField, OdString, getFormat, setFormat, m_format)
OdDbField::EvalOption OdDbField::evaluationOption() const
{
  assertReadEnabled();
  return static_cast<EvalOption>(m_evalOption);
}
ODDB_SET(OdDbField, EvalOption, setEvaluationOption, m_evalOption)
ODDB_GET(OdDbField, int, state, m_state)
OdDbField::EvalStatus OdDbField::evaluationStatus() const
{
  assertReadEnabled();
  return static_cast<EvalStatus>(m_evalStatus);
}

OdResult OdDbField::evaluate(int /*context*/, OdDbDatabase* /*pDb*/)
{
  assertWriteEnabled();
  if (!m_textField)
  {
    m_evalStatus = kEvaluatorNotFound;
    return eNotApplicable;
  }
  m_value = m_code;
  // After setFieldCode the state is 0x1 | 0x4 = 0x5; clearing kModified and adding 0x8 and 0x10
  // gives 0x19.
  m_state = (m_state & ~kModified) | kEvaluated | kHasCache;
  m_evalStatus = kSuccess;
  return eOk;
}

template <class Self, class Io>
void OdDbField::fileFields(Self& self, const Io& io)
{
  // This order is the DWG layout. Reader and writer share the one list, so they cannot drift
  // apart.
  io(self.m_code, self.m_value, self.m_format, self.m_evalOption, self.m_state, self.m_evalStatus, self.m_textField);
}

OdResult OdDbField::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbField")))
    return pFiler->filerStatus();
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  return pFiler->filerStatus();
}

void OdDbField::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

void OdDbField::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbField"));
  pFiler->wrString(2, m_code);
  pFiler->wrString(301, m_value);
  pFiler->wrString(4, m_format);
  pFiler->wrInt32(91, m_evalOption);
  pFiler->wrInt32(94, m_state);
  pFiler->wrInt32(95, m_evalStatus);
  pFiler->wrBool(290, m_textField);
}

OdResult OdDbField::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbField")))
    return eBadSubclassMarker;
  // Items may come in any order, and a member whose code is absent keeps its current value. The
  // first unknown code ends the loop and is pushed back for the next reader.
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 2: m_code = pFiler->rdString(); break;
    case 301: m_value = pFiler->rdString(); break;
    case 4: m_format = pFiler->rdString(); break;
    case 91: m_evalOption = pFiler->rdInt32(); break;
    case 94: m_state = pFiler->rdInt32(); break;
    case 95: m_evalStatus = pFiler->rdInt32(); break;
    case 290: m_textField = pFiler->rdBool(); break;
    default: pFiler->pushBackItem(); return eOk;
    }
  }
  return eOk;
}

namespace
{
std::mutex& formatMutex()
{
  static std::mutex m;
  return m;
}
// Returns a reference to the shared string, so callers hold formatMutex for as long as they use
// it.
OdString& errorFormat()
{
  static OdString s(OD_T("#ERROR#"));
  return s;
}

// The walk starts at the owner, so an object listed itself does not match. The depth limit also
// ends a cyclic owner chain.
bool isBelow(const OdDbObject* pObj, const std::unordered_set<OdDbStub*>& owners)
{
  OdDbObjectId owner = pObj->ownerId();
  for (int depth = 0; depth < 16 && !owner.isNull(); ++depth)
  {
    // Tested before the owner's object is needed, so a listed owner matches even when it is not in
    // memory.
    if (owners.count(owner.stub()))
      return true;
    const OdDbStub* pStub = owner.stub();
    if (!pStub->m_pObject)
      return false;
    owner = pStub->m_pObject->ownerId();
  }
  return false;
}
} // namespace

void oddbSetFieldEngineValueFormatByError(const OdString& format)
{
  std::lock_guard<std::mutex> lock(formatMutex());
  errorFormat() = format;
}

OdString oddbGetFieldEngineValueFormatByError()
{
  std::lock_guard<std::mutex> lock(formatMutex());
  return errorFormat();
}

OdResult oddbEvaluateFields(OdDbDatabase* pDb, int context, const OdDbObjectIdArray* objectIds,
                            const OdDbObjectIdArray* fieldIds, const OdString& /*evaluatorId*/, int /*evalFlags*/,
                            int* pNumFound, int* pNumEvaluated)
{
  OdDbDatabaseImpl* pImpl = OdDbDatabaseImpl::of(pDb);
  if (!pImpl)
    return eNoDatabase;
  // A null array means no filter, whereas an empty one matches nothing.
  std::unordered_set<OdDbStub*> owners, only;
  if (objectIds)
    for (const OdDbObjectId& id : *objectIds)
      owners.insert(id.stub());
  if (fieldIds)
    for (const OdDbObjectId& id : *fieldIds)
      only.insert(id.stub());
  std::vector<OdDbObjectId> found;
  for (OdUInt32 i = 0; i < pImpl->numStubs(); ++i)
  {
    OdDbStub* pStub = pImpl->stubAt(i);
    const OdDbObject* pObj = pStub->m_pObject;
    // Only objects already in memory are considered; nothing is loaded for the scan.
    if (!pObj || pStub->isErased() || !pObj->isKindOf(OdDbField::desc()))
      continue;
    if (fieldIds && !only.count(pStub))
      continue;
    if (objectIds && !isBelow(pObj, owners))
      continue;
    found.push_back(OdDbObjectId(pStub));
  }
  int evaluated = 0;
  for (const OdDbObjectId& id : found)
  {
    // Fields are opened for write only once the scan is complete. One that cannot be opened, or
    // holds expressions, still counts as found: five fields with two of them expressions report 5
    // and 3, and the result is eOk.
    OdDbFieldPtr pField = OdDbField::cast(id.openObject(OdDb::kForWrite));
    if (!pField.isNull() && pField->evaluate(context, pDb) == eOk)
      ++evaluated;
  }
  if (pNumFound)
    *pNumFound = static_cast<int>(found.size());
  if (pNumEvaluated)
    *pNumEvaluated = evaluated;
  return eOk;
}
